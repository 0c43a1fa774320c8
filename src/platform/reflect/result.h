// Result<T>: a value or an error message; how content and reflection report failures.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace bb {

// A type of its own, so that a Result<std::string> can tell a failure from a string value.
struct Error {
    std::string message;
};

template <typename T = void>
class [[nodiscard]] Result {
public:
    // Both constructors are implicit, so a function can simply return a value or Fail(...).
    Result(T value) : data_(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : data_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return data_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & {
        // With NDEBUG the assert is gone, and std::get throws std::bad_variant_access on an error.
        assert(ok() && "Result::value() on an error");
        return std::get<0>(data_);
    }
    const T& value() const& {
        assert(ok() && "Result::value() on an error");
        return std::get<0>(data_);
    }
    // Lets a move-only value, such as a unique_ptr, be moved out of a temporary Result.
    T&& value() && {
        assert(ok() && "Result::value() on an error");
        return std::get<0>(std::move(data_));
    }
    const std::string& error() const {
        assert(!ok() && "Result::error() on a success");
        return std::get<1>(data_).message;
    }

private:
    std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
public:
    // The default is success, which is what "return {};" gives.
    Result() = default;
    Result(Error error) : failed_(true), message_(std::move(error.message)) {}

    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const {
        assert(failed_ && "Result::error() on a success");
        return message_;
    }

private:
    bool failed_ = false;
    std::string message_;
};

// Error converts to a Result of whatever T, so one helper serves them all.
inline Error Fail(std::string message) {
    return Error{std::move(message)};
}

}  // namespace bb
