// ParseJson, ReadJsonFile: JSON from outside the program, bounded in size and depth, with errors
// that name the file and the place in the document.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/reflect/result.h"

namespace bb {

struct JsonLimits {
    std::size_t maxBytes = 8u << 20;  // of the text
    std::size_t maxDepth = 64;        // objects and lists inside one another
};

// The document in `text`. On failure: "<file>: malformed JSON at byte N (<path>): <what>", or
// "<file>: <path>: nested deeper than N levels" (paths as "events[3].t"). The parse is not
// recursive, and neither is any message: a document of any shape is safe to hand in.
Result<nlohmann::json> ParseJson(std::string_view text, const std::string& file,
                                 const JsonLimits& limits = {});
// The same, keeping the order of each object's keys.
Result<nlohmann::ordered_json> ParseOrderedJson(std::string_view text, const std::string& file,
                                                const JsonLimits& limits = {});

// The document in the plain file at `path` (see ReadRegularFile for what it refuses).
Result<nlohmann::json> ReadJsonFile(const std::string& path, const JsonLimits& limits = {},
                                    bool* missing = nullptr);

// A value as a message shows it: its kind, with a number or the start of a string ("an int (5)",
// "a string ("abc...")", "a list", "an object"); never the whole of a list or an object.
template <typename Json>
std::string DescribeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return std::string("a bool (") + (j.template get<bool>() ? "true" : "false") + ")";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an int (" + j.dump() + ")";
        case Json::value_t::number_float:
            return "a float (" + j.dump() + ")";
        case Json::value_t::string: {
            std::string s = j.template get<std::string>();
            if (s.size() > 60)
                s = s.substr(0, 57) + "...";
            return "a string (\"" + s + "\")";
        }
        case Json::value_t::array:
            return "a list";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

}  // namespace bb
