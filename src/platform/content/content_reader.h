// ContentReader: reads content JSON into values of the registry's types; every error names the
// file, the JSON path and what was expected. Used by the content builder, inside a load.
#pragma once

#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/math.h"
#include "platform/reflect/type_registry.h"
#include "platform/reflect/value.h"

namespace bb {

class GameObject;
class Object;

namespace content_detail {

using json = nlohmann::ordered_json;  // fields apply in the order the file gives them

// Thrown inside a load and turned into an error value at its edge.
struct LoadFailure {
    std::string message;
};

constexpr int kMaxDepth = 64;  // nested children, or files referencing files

// The file being read and what its "@object:" references can see.
struct FileContext {
    std::string file;
    bool allowObjects = false;
    std::vector<GameObject*> roots;
    // A file loaded from outside the content (a level file given on the command line): its
    // "@file:" references name pictures relative to this folder.
    std::filesystem::path baseDir;
};

// A component whose fields are set once every object of the file exists.
struct PendingFields {
    Object* target;
    const TypeInfo* type;
    const json* fields;
    std::string path;
};

[[noreturn]] void Throw(const FileContext& f, const std::string& path, const std::string& message);
[[noreturn]] void Expected(const FileContext& f, const std::string& path, const std::string& what,
                           const json& got);
// Unknown keys of an object are errors that list the known ones.
void CheckKeys(const json& j, const FileContext& f, const std::string& path,
               std::initializer_list<const char*> allowed, const char* what);
std::string Join(const std::string& path, const std::string& key);
std::string Index(const std::string& path, size_t i);
// A relative path of content: segments without ".", ".." or empties, no backslashes.
bool IsContentPath(std::string_view p);
std::string Stem(std::string_view path);
std::string Display(const std::filesystem::path& p);
bool ReadText(const std::filesystem::path& p, std::string& out);
bool StartsWith(std::string_view s, std::string_view prefix);

// Reads JSON text and values; keeps the documents it parsed while their fields are applied.
class ContentReader {
public:
    explicit ContentReader(const TypeRegistry& registry) : reg_(registry) {}
    virtual ~ContentReader() = default;
    ContentReader(const ContentReader&) = delete;
    ContentReader& operator=(const ContentReader&) = delete;

    // Parses a file's text; malformed JSON is an error naming the file and the place.
    const json& Parse(std::string_view text, const std::string& file);

    // A finite number in float range.
    float ReadNumber(const json& j, const FileContext& f, const std::string& path);

    Vector3 ReadVector3(const json& j, const FileContext& f, const std::string& path);

    // [r, g, b], [r, g, b, a] or "#RRGGBB" / "#RRGGBBAA".
    Color ReadColor(const json& j, const FileContext& f, const std::string& path);

    // JSON to a Value of the field's type, checking on the way.
    Value Convert(const json& j, const TypeDesc& d, const std::string& path, const FileContext& f);

    // A reference: "@object:" ones to objects of the file here; the builder adds those that load
    // other content ("@asset:", "@template:", "@texture:", "@file:").
    virtual Object* Reference(const std::string& text, const FileContext& f,
                              const std::string& path);

protected:
    const TypeRegistry& reg_;

private:
    // "Path/To/Object" or "Path/To/Object#Component" among the roots of the file.
    Object* SceneObject(const std::string& target, const FileContext& f, const std::string& path);

    // [{"target": "@object:GameManager#GameManager", "call": "SelectLevel", "arg": 3}, ...];
    // "payload": true passes the invoke's payload instead of a fixed argument. The calls are only
    // read here, into the record form the type registry checks and binds (the same keys).
    Value ConvertCalls(const json& j, const std::string& path, const FileContext& f);

    // A JSON value as it stands (what the registry's checks then describe).
    static Value Plain(const json& j);

    // A call's fixed argument, converted for the operation's overloads when the target has them.
    Value Argument(const json& arg, Object* target, const json& call, const std::string& path,
                   const FileContext& f);

    // Converts a fixed argument for the overload it fits best (by its JSON kind).
    Value FixedArgument(const json& j, const std::vector<const OperationInfo*>& ops,
                        const std::string& qualified, const std::string& path,
                        const FileContext& f);

    std::deque<json> docs_;  // kept while their fields are applied
};

}  // namespace content_detail
}  // namespace bb
