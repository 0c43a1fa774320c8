/*
 * Turns JSON text into a document tree under a byte limit and a nesting limit, and turns failures
 * into messages that say where reading stopped. The parser drives LimitedParser with one event per
 * value, key or bracket; the handler keeps a stack of the open containers and passes accepted
 * events to its base, which builds the tree. When parsing stops early, that stack is still as it
 * was, and Path() spells it out for the message. The public functions differ in document type and
 * in whether the text is first read from disk.
 */
#include "platform/files/json_reader.h"

#include <vector>

#include "platform/files/read_file.h"

namespace bb {
namespace {

// Builds the document like json::parse, stops at the depth limit, and on failure says where in
// the document it stopped ("events[3].joystick[0]"): a number too large for a double fails inside
// the parser, with no position of its own.
template <typename Json>
class LimitedParser : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    using typename Base::binary_t;
    using typename Base::number_float_t;
    using typename Base::number_integer_t;
    using typename Base::number_unsigned_t;
    using typename Base::string_t;
    // With false, the base reports a parse error through its return value instead of throwing, so
    // failures reach Parse as a false result.
    LimitedParser(Json& root, std::size_t maxDepth) : Base(root, false), maxDepth_(maxDepth) {}

    bool null() { return Value() && Base::null(); }
    bool boolean(bool v) { return Value() && Base::boolean(v); }
    bool number_integer(number_integer_t v) { return Value() && Base::number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return Value() && Base::number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) {
        return Value() && Base::number_float(v, s);
    }
    bool string(string_t& v) { return Value() && Base::string(v); }
    bool binary(binary_t& v) { return Value() && Base::binary(v); }
    bool start_object(std::size_t n) {
        // Counts the container in its parent's frame, so it must run before Enter pushes the new
        // one.
        Value();
        if (!Enter(false))
            return false;
        return Base::start_object(n);
    }
    bool key(string_t& k) {
        frames_.back().key = k;
        return Base::key(k);
    }
    bool end_object() {
        frames_.pop_back();
        return Base::end_object();
    }
    bool start_array(std::size_t n) {
        Value();
        if (!Enter(true))
            return false;
        return Base::start_array(n);
    }
    bool end_array() {
        frames_.pop_back();
        return Base::end_array();
    }
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& ex) {
        position_ = position;
        std::string what = ex.what();
        // Drops the library's bracketed id: "[json.exception.parse_error.101] parse error" becomes
        // "parse error".
        if (size_t close = what.find("] "); what.front() == '[' && close != std::string::npos)
            what = what.substr(close + 2);
        what_ = what;
        return Base::parse_error(position, token, ex);
    }

    // "events[3].t": the innermost value being read when the parse stopped.
    std::string Path() const {
        std::string path;
        for (size_t i = 0; i < frames_.size(); ++i) {
            const Frame& f = frames_[i];
            // In "[1, 2, x" two values have begun when x fails, so count 2 is already the index of
            // the bad one.
            if (f.array) {
                // Inner frames are values already begun; the last one counts the next value,
                // unless that one was begun too (and found too deep).
                const size_t index = i + 1 < frames_.size() || tooDeep_ ? f.count - 1 : f.count;
                path += "[" + std::to_string(index) + "]";
            } else if (!f.key.empty()) {
                path += (path.empty() ? "" : ".") + f.key;
            }
        }
        return path;
    }
    std::size_t position() const { return position_; }
    const std::string& what() const { return what_; }
    bool tooDeep() const { return tooDeep_; }

private:
    struct Frame {
        bool array;
        size_t count;  // arrays: values begun so far
        std::string key;
    };
    // Returns true in every case, so the callers' && only makes the count happen before the base
    // acts.
    bool Value() {
        if (!frames_.empty() && frames_.back().array)
            ++frames_.back().count;
        return true;
    }
    bool Enter(bool array) {
        // The root container takes a level too: with a limit of 1, "[]" passes and "[[]]" does
        // not.
        if (frames_.size() >= maxDepth_) {
            tooDeep_ = true;
            return false;
        }
        frames_.push_back({array, 0, {}});
        return true;
    }
    std::size_t maxDepth_;
    // Open containers, outermost first; empty for a scalar at the root, which gives an empty path.
    std::vector<Frame> frames_;
    std::size_t position_ = 0;
    std::string what_;
    bool tooDeep_ = false;
};

template <typename Json>
Result<Json> Parse(std::string_view text, const std::string& file, const JsonLimits& limits) {
    if (text.size() > limits.maxBytes)
        return Error{file + ": " + std::to_string(text.size()) + " bytes, more than the " +
                     std::to_string(limits.maxBytes) + " it may have"};
    Json doc;
    LimitedParser<Json> parser(doc, limits.maxDepth);
    // Succeeds only if the whole text is one JSON value; extra content after it is an error.
    if (Json::sax_parse(text.begin(), text.end(), &parser))
        return doc;
    const std::string path = parser.Path();
    // Tested first because a depth stop never goes through parse_error, leaving position and
    // message unset.
    if (parser.tooDeep())
        return Error{file + ": " + (path.empty() ? "" : path + ": ") + "nested deeper than " +
                     std::to_string(limits.maxDepth) + " levels"};
    return Error{file + ": malformed JSON at byte " + std::to_string(parser.position()) +
                 (path.empty() ? "" : " (" + path + ")") + ": " + parser.what()};
}

}  // namespace

Result<nlohmann::json> ParseJson(std::string_view text, const std::string& file,
                                 const JsonLimits& limits) {
    return Parse<nlohmann::json>(text, file, limits);
}

// Keeps object keys in document order, where ParseJson's type sorts them.
Result<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, const std::string& file,
                                                const JsonLimits& limits) {
    return Parse<nlohmann::ordered_json>(text, file, limits);
}

Result<nlohmann::json> ReadJsonFile(const std::string& path, const JsonLimits& limits,
                                    bool* missing) {
    // The byte limit applies to the read as well, and a read error is passed on with its text
    // unchanged.
    Result<std::string> text = ReadRegularFile(path, limits.maxBytes, missing);
    if (!text)
        return Error{text.error()};
    return ParseJson(text.value(), path, limits);
}

}  // namespace bb
