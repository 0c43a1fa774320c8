/*
 * Turns JSON text into immutable shared models made of primitive parts, and keeps loaded ones by
 * name. A lookup tries the cache first, then reads a file, whose text goes through the parser; the
 * parser validates each part, then computes rest pivots and bounds. Inside the parser, problems in
 * the content travel as exceptions carrying a JSON path, and leave it as an error string. Parents
 * must precede their children, which lets pivots be computed in one pass. The folder override and
 * the cache are shared by all threads under one non-recursive mutex.
 */
#include "platform/render/model.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace bb {
namespace {

using Json = nlohmann::json;

// A load error: thrown inside the loader only, turned into ModelLoad::error.
struct LoadError {
    std::string path;  // JSON pointer
    std::string what;
};

// With allowScalar a single number fills all three components, so a scale of 0.5 becomes (0.5,
// 0.5, 0.5). Otherwise exactly three numbers are needed, and a bad element is reported with its
// own index appended to the path.
Vector3 ReadVector(const Json& j, const std::string& path, bool allowScalar) {
    if (allowScalar && j.is_number())
        return Vector3(j.get<float>());
    if (!j.is_array() || j.size() != 3)
        throw LoadError{path, allowScalar ? "expected a number or an array of 3 numbers"
                                          : "expected an array of 3 numbers"};
    Vector3 v;
    for (int i = 0; i < 3; ++i) {
        if (!j[i].is_number())
            throw LoadError{path + "/" + std::to_string(i), "expected a number"};
        v[i] = j[i].get<float>();
    }
    return v;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Accepts hex text or an array of 3 or 4 numbers. Array channels are fractions from 0 to 1, not
// bytes, and alpha is 1 when left out.
Color ReadColor(const Json& j, const std::string& path) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float ch[4] = {0.f, 0.f, 0.f, 1.f};
            bool ok = true;
            // Each step reads two digits into one channel. "#ff8000" gives 255/255, 128/255 and
            // 0/255, about (1, 0.5, 0), with alpha left at 1. The allowed lengths of 7 and 9
            // ensure that every pair is complete.
            for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
                int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
                if (hi < 0 || lo < 0)
                    ok = false;
                ch[k] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            if (ok)
                return {ch[0], ch[1], ch[2], ch[3]};
        }
        throw LoadError{path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\""};
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float ch[4] = {0.f, 0.f, 0.f, 1.f};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number() || j[i].get<float>() < 0.f || j[i].get<float>() > 1.f)
                throw LoadError{path + "/" + std::to_string(i), "expected a number in 0–1"};
            ch[i] = j[i].get<float>();
        }
        return {ch[0], ch[1], ch[2], ch[3]};
    }
    throw LoadError{path, "expected a colour: \"#rrggbb\" or an array of 3 or 4 numbers"};
}

// `model` holds only the parts read before this one, since the caller appends the result after
// this returns. Name clashes and parent lookups therefore see earlier parts only, and a part can
// be neither its own parent nor the child of a later one.
ModelPart ReadPart(const Json& j, const std::string& path, const Model& model) {
    if (!j.is_object())
        throw LoadError{path, "expected an object"};
    ModelPart part;
    bool hasShape = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        const std::string at = path + "/" + key;
        if (key == "name") {
            if (!v.is_string())
                throw LoadError{at, "expected a string"};
            part.name = v.get<std::string>();
            if (!part.name.empty() && model.FindPart(part.name) >= 0)
                throw LoadError{at, "a part named \"" + part.name + "\" already exists"};
        } else if (key == "shape") {
            auto shape = v.is_string() ? ParsePrimitiveType(v.get<std::string>()) : std::nullopt;
            // "pivot" is not a PrimitiveType, so it has to be handled before the check that
            // rejects unknown shapes. It still counts as the required shape.
            if (v.is_string() && v.get<std::string>() == "pivot") {
                part.drawn = false;
                hasShape = true;
                continue;
            }
            if (!shape) {
                std::string names;
                for (int i = 0; i < kPrimitiveCount; ++i)
                    names +=
                        (i ? ", " : "") + std::string(PrimitiveName(static_cast<PrimitiveType>(i)));
                throw LoadError{at, "expected one of " + names + ", pivot"};
            }
            part.shape = *shape;
            hasShape = true;
        } else if (key == "position") {
            part.position = ReadVector(v, at, false);
        } else if (key == "rotation") {
            part.rotation = ReadVector(v, at, false);
        } else if (key == "scale") {
            part.scale = ReadVector(v, at, true);
        } else if (key == "color") {
            part.color = ReadColor(v, at);
        } else if (key == "glow") {
            if (!v.is_number())
                throw LoadError{at, "expected a number"};
            part.glow = Clamp01(v.get<float>());
        } else if (key == "parent") {
            if (!v.is_string())
                throw LoadError{at, "expected the name of an earlier part"};
            part.parent = model.FindPart(v.get<std::string>());
            if (part.parent < 0)
                throw LoadError{at, "no earlier part is named \"" + v.get<std::string>() + "\""};
        } else {
            throw LoadError{at,
                            "unknown key (expected name, shape, position, rotation, scale, "
                            "color, glow or parent)"};
        }
    }
    if (!hasShape)
        throw LoadError{path, "a part needs a \"shape\""};
    return part;
}

// Rotates first, then translates. Scale is left out on purpose, so that children do not inherit it
// through the pivot chain.
Matrix4 PivotOf(const ModelPart& p) {
    return glm::translate(Matrix4(1.f), p.position) * glm::mat4_cast(Euler(p.rotation));
}

// This and the cache below are plain shared state: hold LibraryMutex for as long as the returned
// reference is used.
std::string& DirectoryOverride() {
    static std::string dir;
    return dir;
}

std::mutex& LibraryMutex() {
    static std::mutex m;
    return m;
}

std::unordered_map<std::string, std::shared_ptr<const Model>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const Model>> cache;
    return cache;
}

}  // namespace

int Model::FindPart(std::string_view partName) const {
    for (std::size_t i = 0; i < parts.size(); ++i)
        if (parts[i].name == partName)
            return static_cast<int>(i);
    return -1;
}

std::vector<Matrix4> RestPivots(const Model& model) {
    std::vector<Matrix4> pivots(model.parts.size());
    // One forward pass is enough because a parent's index is lower than its child's, so its pivot
    // is already final. With no rotations, a child at y 0.5 under a parent at y 1 ends at y 1.5.
    for (std::size_t i = 0; i < model.parts.size(); ++i) {
        const ModelPart& p = model.parts[i];
        pivots[i] = p.parent >= 0 ? pivots[p.parent] * PivotOf(p) : PivotOf(p);
    }
    return pivots;
}

ModelLoad ParseModel(std::string_view text, const std::string& file, std::string name) {
    ModelLoad out;
    Json root;
    try {
        root = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        out.error = file + ": not valid JSON (" + e.what() + ")";
        return out;
    }
    auto model = std::make_shared<Model>();
    model->name = std::move(name);
    try {
        if (!root.is_object())
            throw LoadError{"", "expected an object with \"parts\""};
        for (auto it = root.begin(); it != root.end(); ++it)
            if (it.key() != "parts")
                throw LoadError{"/" + it.key(), "unknown key (expected parts)"};
        auto parts = root.find("parts");
        if (parts == root.end())
            throw LoadError{"", "expected an object with \"parts\""};
        if (!parts->is_array() || parts->empty())
            throw LoadError{"/parts", "expected a non-empty array of parts"};
        for (std::size_t i = 0; i < parts->size(); ++i)
            model->parts.push_back(ReadPart((*parts)[i], "/parts/" + std::to_string(i), *model));
    } catch (const LoadError& e) {
        // Gives text such as "hen.json: /parts/2/glow: expected a number"; a fault in the root
        // itself is shown with the path "/".
        out.error = file + ": " + (e.path.empty() ? "/" : e.path) + ": " + e.what;
        return out;
    }
    std::vector<Matrix4> pivots = RestPivots(*model);
    bool any = false;
    for (std::size_t i = 0; i < model->parts.size(); ++i) {
        const ModelPart& p = model->parts[i];
        if (!p.drawn)
            continue;
        MeshBounds b = PrimitiveMesh(p.shape).bounds.Transformed(pivots[i] *
                                                                 glm::scale(Matrix4(1.f), p.scale));
        // The first drawn part replaces the default box instead of growing it, otherwise the
        // origin would always be included. A model made only of pivots keeps the zero-size box.
        if (!any) {
            any = true;
            model->bounds = b;
        } else {
            model->bounds.min = glm::min(model->bounds.min, b.min);
            model->bounds.max = glm::max(model->bounds.max, b.max);
        }
    }
    out.model = std::move(model);
    return out;
}

namespace {

// content/models in the program's folder or the nearest folder above it that has one.
const std::string& ModelsBesideProgram() {
    // The search runs once per process and its result, even an empty one, is kept.
    static const std::string found = [] {
        std::error_code error;
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        if (error)
            return std::string();
        for (std::filesystem::path dir = self.parent_path(); !dir.empty();
             dir = dir.parent_path()) {
            const std::filesystem::path models = dir / "content" / "models";
            if (std::filesystem::is_directory(models, error))
                return models.string();
            // The parent of the root path is the root itself, so without this break the loop would
            // never end.
            if (dir == dir.root_path())
                break;
        }
        return std::string();
    }();
    return found;
}

}  // namespace

ModelLoad LoadModelFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {nullptr, path + ": cannot be read"};
    std::ostringstream text;
    text << in.rdbuf();
    std::string name = path;
    if (auto slash = name.find_last_of('/'); slash != std::string::npos)
        name = name.substr(slash + 1);
    // Only a ".json" at the very end is removed: "models/hen.json" becomes "hen".
    if (auto dot = name.rfind(".json"); dot != std::string::npos && dot + 5 == name.size())
        name.resize(dot);
    return ParseModel(text.str(), path, name);
}

void ModelLibrary::SetDirectory(std::string folder) {
    std::lock_guard lock(LibraryMutex());
    DirectoryOverride() = std::move(folder);
    // Entries are keyed by name alone, so those from the former folder must go. Models already
    // handed out live on through their shared pointers.
    Cache().clear();
}

std::string ModelLibrary::Directory() {
    std::lock_guard lock(LibraryMutex());
    if (!DirectoryOverride().empty())
        return DirectoryOverride();
    if (const char* content = std::getenv("BB_CONTENT_DIR"); content && *content)
        return std::string(content) + "/models";
    return ModelsBesideProgram();
}

ModelLoad ModelLibrary::Get(const std::string& name) {
    {
        std::lock_guard lock(LibraryMutex());
        auto it = Cache().find(name);
        if (it != Cache().end())
            return {it->second, ""};
    }
    // The name becomes part of a path below the folder. Subfolders are allowed: "farm/hen" reads
    // farm/hen.json.
    if (name.empty() || name.find("..") != std::string::npos || name.front() == '/')
        return {nullptr, "model \"" + name + "\": not a model name"};
    // Directory() locks the same mutex, so the lock taken for the cache lookup must have been
    // released by now. The file is also read unlocked, so two threads may both load the same name;
    // the later store replaces the earlier.
    const std::string folder = Directory();
    if (folder.empty())
        return {nullptr, "model \"" + name + "\": no model folder (set BB_CONTENT_DIR)"};
    ModelLoad load = LoadModelFile(folder + "/" + name + ".json");
    // Failures are not cached, so the next call for that name tries the file again.
    if (load) {
        std::lock_guard lock(LibraryMutex());
        Cache()[name] = load.model;
    }
    return load;
}

void ModelLibrary::Clear() {
    std::lock_guard lock(LibraryMutex());
    Cache().clear();
}

}  // namespace bb
