#include "platform/content/asset_database.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <deque>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/content/template.h"
#include "platform/content/texture.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"

namespace bb {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;  // fields apply in the order the file gives them

namespace {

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

[[noreturn]] void Throw(const FileContext& f, const std::string& path, const std::string& message) {
    std::string text;
    if (!f.file.empty())
        text = f.file + ": ";
    if (!path.empty())
        text += path + ": ";
    throw LoadFailure{text + message};
}

std::string Join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

std::string DescribeJson(const json& j) {
    switch (j.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return std::string("a bool (") + (j.get<bool>() ? "true" : "false") + ")";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "an int (" + j.dump() + ")";
        case json::value_t::number_float:
            return "a float (" + j.dump() + ")";
        case json::value_t::string: {
            std::string s = j.get<std::string>();
            if (s.size() > 60)
                s = s.substr(0, 57) + "...";
            return "a string (\"" + s + "\")";
        }
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        default:
            return "an unreadable value";
    }
}

[[noreturn]] void Expected(const FileContext& f, const std::string& path, const std::string& what,
                           const json& got) {
    Throw(f, path, "expected " + what + ", got " + DescribeJson(got));
}

// A relative path of content: segments without ".", ".." or empties, no backslashes.
bool IsContentPath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos ||
        p.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        std::string_view seg =
            p.substr(start, slash == std::string_view::npos ? p.npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..")
            return false;
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    return true;
}

std::string Stem(std::string_view path) {
    size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string Display(const fs::path& p) {
    return p.lexically_normal().string();
}

bool ReadText(const fs::path& p, std::string& out) {
    std::error_code ec;
    if (!fs::is_regular_file(p, ec))
        return false;
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

void CheckKeys(const json& j, const FileContext& f, const std::string& path,
               std::initializer_list<const char*> allowed, const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = false;
        for (const char* k : allowed) known = known || it.key() == k;
        if (known)
            continue;
        std::string list;
        for (const char* k : allowed) list += (list.empty() ? "" : ", ") + std::string(k);
        Throw(f, Join(path, it.key()),
              "unknown key '" + it.key() + "' (" + what + " has " + list + ")");
    }
}

// A component whose fields are set once every object of the file exists.
struct PendingFields {
    Object* target;
    const TypeInfo* type;
    const json* fields;
    std::string path;
};

}  // namespace

// One load: everything it creates stays pending until it succeeds as a whole.
class ContentLoader {
public:
    explicit ContentLoader(AssetDatabase& db) : db_(db), reg_(*db.registry_) {}

    const json& Parse(std::string_view text, const std::string& file) {
        try {
            docs_.push_back(json::parse(text.begin(), text.end()));
        } catch (const json::exception& e) {
            std::string what = e.what();
            if (size_t close = what.find("] "); what.front() == '[' && close != std::string::npos)
                what = what.substr(close + 2);
            throw LoadFailure{file + ": malformed JSON: " + what};
        }
        return docs_.back();
    }

    DataAsset* Asset(const std::string& path, const FileContext& from, const std::string& at) {
        const std::string key = "asset:" + path;
        if (DataAsset* a = Lookup(key))
            return a;
        if (!IsContentPath(path))
            Throw(from, at, "'" + path + "' is not a content path");
        const fs::path file = db_.root_ / "assets" / (path + ".json");
        std::string text;
        if (!ReadText(file, text))
            Throw(from, at, "no asset '" + path + "' (" + Display(file) + " does not exist)");
        Nested guard(*this, from, at);
        try {
            return AssetFromText(text, FileContext{Display(file), false, {}, {}}, key, path);
        } catch (const LoadFailure& e) {
            throw LoadFailure{e.message + guard.Trail()};
        }
    }

    // A data asset file anywhere on disk; its pictures may be named "@file:<path>" relative to it.
    DataAsset* AssetFile(const fs::path& file) {
        std::error_code ec;
        const fs::path full = fs::absolute(file, ec).lexically_normal();
        const std::string key = "file:" + full.string();
        if (DataAsset* a = Lookup(key))
            return a;
        std::string text;
        if (!ReadText(full, text))
            throw LoadFailure{file.string() + ": cannot be read"};
        return AssetFromText(text, FileContext{file.string(), false, {}, full.parent_path()}, key,
                             full.stem().string());
    }

    DataAsset* AssetFromText(const std::string& text, const FileContext& af, const std::string& key,
                             const std::string& path) {
        const json& doc = Parse(text, af.file);
        if (!doc.is_object())
            Expected(af, "", "an object with \"type\" and \"fields\"", doc);
        CheckKeys(doc, af, "", {"type", "fields"}, "a data asset");
        auto type = doc.find("type");
        if (type == doc.end() || !type->is_string())
            Expected(af, "type", "the name of a data asset type",
                     type == doc.end() ? json() : *type);
        Result<std::unique_ptr<DataAsset>> made = reg_.CreateAsset(type->get<std::string>());
        if (!made)
            Throw(af, "type", made.error());
        DataAsset* asset = made.value().get();
        asset->SetName(Stem(path));
        asset->SetAssetPath(path);
        AddPending(key, std::move(made.value()));
        if (auto fields = doc.find("fields"); fields != doc.end()) {
            PendingFields p{asset, reg_.TypeOf(*asset), &*fields, "fields"};
            ApplyFields(p, af);
        }
        return asset;
    }

    // A picture named by a file loaded from outside the content.
    Texture* TextureFile(const std::string& relative, const FileContext& from,
                         const std::string& at) {
        if (from.baseDir.empty())
            Throw(from, at,
                  "\"@file:\" references work only in files loaded from outside the content");
        const fs::path file = (from.baseDir / relative).lexically_normal();
        const std::string key = "texfile:" + file.string();
        if (DataAsset* a = Lookup(key))
            return static_cast<Texture*>(a);
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            Throw(from, at, "no picture '" + relative + "' (" + file.string() + " does not exist)");
        Result<std::unique_ptr<Texture>> tex = Texture::LoadPng(file.string());
        if (!tex)
            Throw(from, at, tex.error());
        Texture* t = tex.value().get();
        t->SetName(file.stem().string());
        t->SetAssetPath(file.string());
        AddPending(key, std::move(tex.value()));
        return t;
    }

    Template* TemplateAsset(const std::string& name, const FileContext& from, const std::string& at,
                            bool mustBeBuilt) {
        const std::string key = "template:" + name;
        if (DataAsset* a = Lookup(key)) {
            if (mustBeBuilt && building_.count(name))
                Throw(from, at,
                      "template '" + name + "' places itself (directly or through others)");
            return static_cast<Template*>(a);
        }
        if (!IsContentPath(name))
            Throw(from, at, "'" + name + "' is not a template name");
        const fs::path file = db_.root_ / "templates" / (name + ".json");
        std::string text;
        if (!ReadText(file, text))
            Throw(from, at, "no template '" + name + "' (" + Display(file) + " does not exist)");
        Nested guard(*this, from, at);
        try {
            FileContext tf{Display(file), true, {}};
            const json& doc = Parse(text, tf.file);
            auto made = std::make_unique<Template>();
            Template* t = made.get();
            t->SetName(Stem(name));
            t->SetAssetPath("templates/" + name);
            AddPending(key, std::move(made));
            building_.insert(name);
            std::vector<PendingFields> later;
            GameObject* root =
                BuildObject(doc, "", t->prototypes(), nullptr, tf, nullptr, later, 0, Stem(name));
            tf.roots = {root};
            for (PendingFields& p : later) ApplyFields(p, tf);
            t->SetRoot(root);
            building_.erase(name);
            return t;
        } catch (const LoadFailure& e) {
            throw LoadFailure{e.message + guard.Trail()};
        }
    }

    Texture* TextureAsset(const std::string& path, const FileContext& from, const std::string& at) {
        const std::string key = "texture:" + path;
        if (DataAsset* a = Lookup(key))
            return static_cast<Texture*>(a);
        if (!IsContentPath(path))
            Throw(from, at, "'" + path + "' is not a content path");
        const fs::path file = db_.root_ / (path + ".png");
        std::error_code ec;
        if (!fs::is_regular_file(file, ec))
            Throw(from, at, "no texture '" + path + "' (" + Display(file) + " does not exist)");
        Result<std::unique_ptr<Texture>> tex = Texture::LoadPng(file.string());
        if (!tex)
            Throw(from, at, tex.error());
        Texture* t = tex.value().get();
        t->SetName(Stem(path));
        t->SetAssetPath(path);
        AddPending(key, std::move(tex.value()));
        return t;
    }

    // An object of the file (scene or template), with its components and children. Roots are
    // recorded in `roots` as soon as they exist, so a failure further down still removes them.
    GameObject* BuildObject(const json& j, const std::string& path, Scene& scene, Transform* parent,
                            FileContext& f, std::vector<GameObject*>* roots,
                            std::vector<PendingFields>& later, int depth,
                            const std::string& defaultName) {
        if (!j.is_object())
            Expected(f, path, "an object", j);
        if (depth > kMaxDepth)
            Throw(f, path,
                  "objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
        CheckKeys(j, f, path,
                  {"name", "template", "tag", "layer", "active", "position", "rotation", "scale",
                   "components", "overrides", "children"},
                  "an object");
        GameObject* go = nullptr;
        auto templ = j.find("template");
        if (templ != j.end()) {
            const std::string at = Join(path, "template");
            if (!templ->is_string())
                Expected(f, at, "a template name", *templ);
            Template* t = TemplateAsset(templ->get<std::string>(), f, at, true);
            Result<GameObject*> copy = CopyHierarchy(*t->root(), scene, parent);
            if (!copy)
                Throw(f, at, copy.error());
            go = copy.value();
        } else {
            std::string name = defaultName;
            if (auto n = j.find("name"); n != j.end()) {
                if (!n->is_string())
                    Expected(f, Join(path, "name"), "a string", *n);
                name = n->get<std::string>();
            }
            go = scene.CreateGameObject(name, parent, false);
        }
        if (!parent && roots)
            roots->push_back(go);

        if (auto n = j.find("name"); n != j.end()) {
            if (!n->is_string())
                Expected(f, Join(path, "name"), "a string", *n);
            go->SetName(n->get<std::string>());
        }
        if (auto t = j.find("tag"); t != j.end()) {
            if (!t->is_string())
                Expected(f, Join(path, "tag"), "a string", *t);
            go->SetTag(t->get<std::string>());
        }
        if (auto l = j.find("layer"); l != j.end()) {
            if (!l->is_number_integer() || l->get<long long>() < 0 || l->get<long long>() > 31)
                Expected(f, Join(path, "layer"), "a layer from 0 to 31", *l);
            go->SetLayer(l->get<int>());
        }
        if (auto a = j.find("active"); a != j.end()) {
            if (!a->is_boolean())
                Expected(f, Join(path, "active"), "a bool", *a);
            go->SetActive(a->get<bool>());
        }
        Transform* tr = go->transform();
        if (auto p = j.find("position"); p != j.end())
            tr->SetLocalPosition(ReadVector3(*p, f, Join(path, "position")));
        if (auto r = j.find("rotation"); r != j.end())
            tr->SetLocalEulerAngles(ReadVector3(*r, f, Join(path, "rotation")));
        if (auto s = j.find("scale"); s != j.end())
            tr->SetLocalScale(ReadVector3(*s, f, Join(path, "scale")));

        if (auto c = j.find("components"); c != j.end())
            BuildComponents(*c, Join(path, "components"), *go, templ != j.end(), f, later);
        if (auto o = j.find("overrides"); o != j.end()) {
            const std::string at = Join(path, "overrides");
            if (templ == j.end())
                Throw(f, at, "overrides apply to objects placed from a template");
            if (!o->is_array())
                Expected(f, at, "a list", *o);
            for (size_t i = 0; i < o->size(); ++i) {
                const json& ov = (*o)[i];
                const std::string oat = Index(at, i);
                if (!ov.is_object())
                    Expected(f, oat, "an object with \"path\"", ov);
                CheckKeys(ov, f, oat, {"path", "active", "components"}, "an override");
                auto p = ov.find("path");
                if (p == ov.end() || !p->is_string())
                    Expected(f, Join(oat, "path"), "the path of an object inside the template",
                             p == ov.end() ? json() : *p);
                Transform* inner = tr->Find(p->get<std::string>());
                if (!inner)
                    Throw(f, Join(oat, "path"),
                          "no object '" + p->get<std::string>() + "' inside template '" +
                              templ->get<std::string>() + "'");
                if (auto a = ov.find("active"); a != ov.end()) {
                    if (!a->is_boolean())
                        Expected(f, Join(oat, "active"), "a bool", *a);
                    inner->gameObject()->SetActive(a->get<bool>());
                }
                if (auto cs = ov.find("components"); cs != ov.end())
                    BuildComponents(*cs, Join(oat, "components"), *inner->gameObject(), true, f,
                                    later);
            }
        }
        if (auto ch = j.find("children"); ch != j.end()) {
            const std::string at = Join(path, "children");
            if (!ch->is_array())
                Expected(f, at, "a list of objects", *ch);
            for (size_t i = 0; i < ch->size(); ++i)
                BuildObject((*ch)[i], Index(at, i), scene, tr, f, roots, later, depth + 1,
                            "GameObject");
        }
        return go;
    }

    void ApplyFields(const PendingFields& p, const FileContext& f) {
        if (!p.fields->is_object())
            Expected(f, p.path, "an object of field values", *p.fields);
        for (auto it = p.fields->begin(); it != p.fields->end(); ++it) {
            const std::string at = Join(p.path, it.key());
            const FieldInfo* field = p.type ? p.type->FindField(it.key()) : nullptr;
            if (!field)
                Throw(f, at,
                      (p.type ? p.type->name() : "this type") + " has no field '" + it.key() + "'");
            Value v = Convert(*it, field->type, at, f);
            Result<> res = field->set(static_cast<void*>(p.target), v, reg_);
            if (!res)
                Throw(f, "", reflect_detail::Nest(at, res.error()).message);
        }
    }

    void Commit() {
        std::vector<DataAsset*> fresh;
        for (auto& e : pending_) {
            fresh.push_back(e.asset.get());
            db_.byKey_[e.key] = e.asset.get();
            db_.entries_.push_back(std::move(e));
        }
        pending_.clear();
        pendingByKey_.clear();
        for (DataAsset* a : fresh) a->OnLoaded();
    }

private:
    // Files that load files: bounds the nesting and adds "referenced from" to their errors.
    class Nested {
    public:
        Nested(ContentLoader& l, const FileContext& from, const std::string& at)
            : loader_(l), from_(from.file), at_(at) {
            if (++loader_.depth_ > kMaxDepth) {
                --loader_.depth_;
                Throw(from, at,
                      "content files reference each other deeper than " +
                          std::to_string(kMaxDepth) + " levels");
            }
        }
        ~Nested() { --loader_.depth_; }
        std::string Trail() const {
            if (from_.empty())
                return {};
            return "\n  (referenced from " + from_ + (at_.empty() ? "" : ": " + at_) + ")";
        }

    private:
        ContentLoader& loader_;
        std::string from_;
        std::string at_;
    };

    DataAsset* Lookup(const std::string& key) const {
        if (DataAsset* a = db_.FindKey(key))
            return a;
        auto it = pendingByKey_.find(key);
        return it == pendingByKey_.end() ? nullptr : it->second;
    }

    void AddPending(const std::string& key, std::unique_ptr<DataAsset> asset) {
        pendingByKey_[key] = asset.get();
        pending_.push_back({key, std::move(asset)});
    }

    void BuildComponents(const json& list, const std::string& path, GameObject& go, bool reuse,
                         const FileContext& f, std::vector<PendingFields>& later) {
        if (!list.is_array())
            Expected(f, path, "a list of components", list);
        for (size_t i = 0; i < list.size(); ++i) {
            const json& c = list[i];
            const std::string at = Index(path, i);
            if (!c.is_object())
                Expected(f, at, "an object with \"type\" and \"fields\"", c);
            CheckKeys(c, f, at, {"type", "fields"}, "a component");
            auto type = c.find("type");
            if (type == c.end() || !type->is_string())
                Expected(f, Join(at, "type"), "the name of a component type",
                         type == c.end() ? json() : *type);
            const std::string typeName = type->get<std::string>();
            Component* component = nullptr;
            // Transforms always exist; objects from templates keep their components, and name
            // them here to change their fields.
            for (const auto& existing : go.components()) {
                if (existing->isDestroyed())
                    continue;
                if (!reuse && existing.get() != go.transform())
                    continue;
                const TypeInfo* t = reg_.TypeOf(*existing);
                if (t && t->name() == typeName) {
                    component = existing.get();
                    break;
                }
            }
            if (!component) {
                Result<Component*> made = reg_.AddComponent(go, typeName);
                if (!made)
                    Throw(f, Join(at, "type"), made.error());
                component = made.value();
            }
            if (auto fields = c.find("fields"); fields != c.end())
                later.push_back({component, reg_.TypeOf(*component), &*fields, Join(at, "fields")});
        }
    }

    float ReadNumber(const json& j, const FileContext& f, const std::string& path) {
        if (!j.is_number())
            Expected(f, path, "a number", j);
        double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > FLT_MAX)
            Expected(f, path, "a float in range", j);
        return static_cast<float>(d);
    }

    Vector3 ReadVector3(const json& j, const FileContext& f, const std::string& path) {
        if (!j.is_array() || j.size() != 3)
            Expected(f, path, "a 3-vector [x, y, z]", j);
        return {ReadNumber(j[0], f, Index(path, 0)), ReadNumber(j[1], f, Index(path, 1)),
                ReadNumber(j[2], f, Index(path, 2))};
    }

    Color ReadColor(const json& j, const FileContext& f, const std::string& path) {
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            auto hex = [](char ch) -> int {
                if (ch >= '0' && ch <= '9')
                    return ch - '0';
                if (ch >= 'a' && ch <= 'f')
                    return ch - 'a' + 10;
                if (ch >= 'A' && ch <= 'F')
                    return ch - 'A' + 10;
                return -1;
            };
            bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
            float ch[4] = {0.f, 0.f, 0.f, 1.f};
            for (size_t i = 1; ok && i < s.size(); i += 2) {
                int hi = hex(s[i]), lo = hex(s[i + 1]);
                ok = hi >= 0 && lo >= 0;
                if (ok)
                    ch[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
            }
            if (ok)
                return {ch[0], ch[1], ch[2], ch[3]};
        } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            Color c;
            c.r = ReadNumber(j[0], f, Index(path, 0));
            c.g = ReadNumber(j[1], f, Index(path, 1));
            c.b = ReadNumber(j[2], f, Index(path, 2));
            if (j.size() == 4)
                c.a = ReadNumber(j[3], f, Index(path, 3));
            return c;
        }
        Expected(f, path,
                 "a colour: [r, g, b], [r, g, b, a] (0 to 1) or \"#RRGGBB\" / \"#RRGGBBAA\"", j);
    }

    Object* Reference(const std::string& text, const FileContext& f, const std::string& path) {
        if (StartsWith(text, "@asset:"))
            return Asset(text.substr(7), f, path);
        if (StartsWith(text, "@template:"))
            return TemplateAsset(text.substr(10), f, path, false);
        if (StartsWith(text, "@texture:"))
            return TextureAsset(text.substr(9), f, path);
        if (StartsWith(text, "@file:"))
            return TextureFile(text.substr(6), f, path);
        if (StartsWith(text, "@object:"))
            return SceneObject(text.substr(8), f, path);
        Throw(f, path,
              "expected a reference (\"@asset:levels/level03\", \"@template:egg\", "
              "\"@texture:levels/level03\", \"@object:Canvas/HUD/CoinText\" or "
              "\"@object:Canvas/HUD/CoinText#Text\"), got \"" +
                  text + "\"");
    }

    Object* SceneObject(const std::string& target, const FileContext& f, const std::string& path) {
        if (!f.allowObjects)
            Throw(f, path,
                  "a data asset cannot reference scene objects (\"@object:" + target + "\")");
        std::string objectPath = target;
        std::string component;
        if (size_t hash = target.find('#'); hash != std::string::npos) {
            objectPath = target.substr(0, hash);
            component = target.substr(hash + 1);
        }
        size_t slash = objectPath.find('/');
        std::string first = objectPath.substr(0, slash);
        GameObject* go = nullptr;
        for (GameObject* root : f.roots) {
            if (root->isDestroyed() || root->name() != first)
                continue;
            if (slash == std::string::npos) {
                go = root;
            } else if (Transform* t = root->transform()->Find(objectPath.substr(slash + 1))) {
                go = t->gameObject();
            }
            if (go)
                break;
        }
        if (!go)
            Throw(f, path, "no object '" + objectPath + "' in this file");
        if (component.empty())
            return go;
        for (const auto& c : go->components()) {
            if (c->isDestroyed())
                continue;
            const TypeInfo* t = reg_.TypeOf(*c);
            if (t && t->IsA(component))
                return c.get();
        }
        Throw(f, path, "'" + objectPath + "' has no component " + component);
    }

    // JSON to a Value of the field's type, checking on the way.
    Value Convert(const json& j, const TypeDesc& d, const std::string& path, const FileContext& f) {
        switch (d.kind) {
            case FieldKind::None:
                if (!j.is_null())
                    Expected(f, path, "null (no value)", j);
                return Value();
            case FieldKind::Bool:
                if (!j.is_boolean())
                    Expected(f, path, "a bool", j);
                return Value(j.get<bool>());
            case FieldKind::Int: {
                if (!j.is_number_integer())
                    Expected(f, path, "an int", j);
                if (j.is_number_unsigned()
                        ? j.get<unsigned long long>() > INT_MAX
                        : (j.get<long long>() < INT_MIN || j.get<long long>() > INT_MAX))
                    Expected(f, path, "an int in range", j);
                return Value(j.get<int>());
            }
            case FieldKind::Float: {
                if (!j.is_number())
                    Expected(f, path, "a float", j);
                return Value(ReadNumber(j, f, path));
            }
            case FieldKind::String:
                if (!j.is_string())
                    Expected(f, path, "a string", j);
                return Value(j.get<std::string>());
            case FieldKind::Enum:
                if (j.is_string())
                    return Value(j.get<std::string>());
                if (j.is_number_integer() && !j.is_number_unsigned() &&
                    j.get<long long>() >= INT_MIN && j.get<long long>() <= INT_MAX)
                    return Value(j.get<int>());
                if (j.is_number_unsigned() && j.get<unsigned long long>() <= INT_MAX)
                    return Value(j.get<int>());
                Expected(f, path, DescribeType(d, reg_), j);
            case FieldKind::Vector2: {
                if (!j.is_array() || j.size() != 2)
                    Expected(f, path, "a 2-vector [x, y]", j);
                return Value(Vector2{ReadNumber(j[0], f, Index(path, 0)),
                                     ReadNumber(j[1], f, Index(path, 1))});
            }
            case FieldKind::Vector3:
                return Value(ReadVector3(j, f, path));
            case FieldKind::Color:
                return Value(ReadColor(j, f, path));
            case FieldKind::Reference: {
                if (j.is_null())
                    return Value();
                if (!j.is_string())
                    Expected(f, path, DescribeType(d, reg_), j);
                Object* o = Reference(j.get<std::string>(), f, path);
                if (o && d.accepts && !d.accepts(o))
                    Throw(f, path,
                          "expected " + DescribeType(d, reg_) + ", got " + reg_.NameOf(typeid(*o)) +
                              " '" + DisplayName(*o) + "'");
                return Value(o);
            }
            case FieldKind::List: {
                if (!j.is_array())
                    Expected(f, path, DescribeType(d, reg_), j);
                if (d.fixedSize >= 0 && j.size() != static_cast<size_t>(d.fixedSize))
                    Throw(f, path,
                          "expected a list of " + std::to_string(d.fixedSize) + " values, got " +
                              std::to_string(j.size()));
                ValueList out;
                out.reserve(j.size());
                for (size_t i = 0; i < j.size(); ++i)
                    out.push_back(Convert(j[i], *d.element, Index(path, i), f));
                return Value(std::move(out));
            }
            case FieldKind::Record: {
                const TypeInfo* t = reg_.Find(d.type);
                if (!t)
                    Throw(f, path, "the record type " + reg_.NameOf(d.type) + " is not registered");
                if (!j.is_object())
                    Expected(f, path, "a " + t->name() + " record (an object)", j);
                ValueRecord out;
                for (auto it = j.begin(); it != j.end(); ++it) {
                    const FieldInfo* field = t->FindField(it.key());
                    if (!field)
                        Throw(f, Join(path, it.key()),
                              t->name() + " has no field '" + it.key() + "'");
                    out.push_back({it.key(), Convert(*it, field->type, Join(path, it.key()), f)});
                }
                return Value(std::move(out));
            }
            case FieldKind::Responses:
                return ConvertCalls(j, path, f);
        }
        Throw(f, path, "a field of an unknown kind");
    }

    // [{"target": "@object:GameManager#GameManager", "call": "SelectLevel", "arg": 3}, ...];
    // "payload": true passes the invoke's payload instead of a fixed argument. The calls are only
    // read here, into the record form the type registry checks and binds (the same keys).
    Value ConvertCalls(const json& j, const std::string& path, const FileContext& f) {
        if (!j.is_array())
            Expected(f, path, "a list of calls", j);
        ValueList out;
        for (size_t i = 0; i < j.size(); ++i) {
            const json& c = j[i];
            const std::string at = Index(path, i);
            if (!c.is_object()) {
                out.push_back(Plain(c));
                continue;
            }
            ValueRecord call;
            Object* target = nullptr;
            if (auto t = c.find("target"); t != c.end() && t->is_string())
                target = Reference(t->get<std::string>(), f, Join(at, "target"));
            for (auto it = c.begin(); it != c.end(); ++it) {
                if (it.key() == "target" && it->is_string())
                    call.push_back({"target", Value(target)});
                else if (it.key() == "arg")
                    call.push_back({"arg", Argument(*it, target, c, Join(at, "arg"), f)});
                else
                    call.push_back({it.key(), Plain(*it)});
            }
            out.push_back(Value(std::move(call)));
        }
        return Value(std::move(out));
    }

    // A JSON value as it stands (what the registry's checks then describe).
    static Value Plain(const json& j) {
        switch (j.type()) {
            case json::value_t::boolean:
                return Value(j.get<bool>());
            case json::value_t::number_integer:
            case json::value_t::number_unsigned:
                if (j.is_number_unsigned()
                        ? j.get<unsigned long long>() <= INT_MAX
                        : j.get<long long>() >= INT_MIN && j.get<long long>() <= INT_MAX)
                    return Value(j.get<int>());
                return Value(j.get<double>());
            case json::value_t::number_float:
                return Value(j.get<float>());
            case json::value_t::string:
                return Value(j.get<std::string>());
            default:
                return Value();
        }
    }

    // A call's fixed argument, converted for the operation's overloads when the target has them.
    Value Argument(const json& arg, Object* target, const json& call, const std::string& path,
                   const FileContext& f) {
        auto op = call.find("call");
        const TypeInfo* type = target ? reg_.TypeOf(*target) : nullptr;
        if (!type || op == call.end() || !op->is_string())
            return Plain(arg);
        const std::string name = op->get<std::string>();
        std::vector<const OperationInfo*> ops;
        for (const OperationInfo* o : type->FindOperations(name))
            if (o->hasArgument)
                ops.push_back(o);
        if (ops.empty())
            return Plain(arg);  // the registry says it takes none, or there is no such operation
        return FixedArgument(arg, ops, type->name() + "." + name, path, f);
    }

    // Converts a fixed argument for the overload it fits best (by its JSON kind).
    Value FixedArgument(const json& j, const std::vector<const OperationInfo*>& ops,
                        const std::string& qualified, const std::string& path,
                        const FileContext& f) {
        auto rank = [&](const TypeDesc& d) {
            switch (d.kind) {
                case FieldKind::Int:
                    return j.is_number_integer() ? 0 : 2;
                case FieldKind::Float:
                    return j.is_number_float() ? 0 : 1;
                case FieldKind::Reference:
                    return j.is_string() && StartsWith(j.get<std::string>(), "@") ? 0 : 1;
                default:
                    return 1;
            }
        };
        std::vector<const OperationInfo*> candidates;
        for (const OperationInfo* op : ops)
            if (op->hasArgument)
                candidates.push_back(op);
        if (candidates.empty())
            Throw(f, path, "'" + qualified + "' takes no argument");
        std::stable_sort(candidates.begin(), candidates.end(),
                         [&](const OperationInfo* a, const OperationInfo* b) {
                             return rank(a->argument) < rank(b->argument);
                         });
        std::string firstError;
        for (const OperationInfo* op : candidates) {
            try {
                Value v = Convert(j, op->argument, path, f);
                if (op->check(v, reg_))
                    return v;
            } catch (const LoadFailure& e) {
                if (firstError.empty())
                    firstError = e.message;
                // A failed file load is an error of its own, not a mismatch.
                if (e.message.find("referenced from") != std::string::npos)
                    throw;
            }
        }
        if (candidates.size() == 1 && !firstError.empty())
            throw LoadFailure{firstError};
        std::string kinds;
        for (const OperationInfo* op : candidates)
            kinds += (kinds.empty() ? "" : " or ") + DescribeType(op->argument, reg_);
        Expected(f, path, "an argument for '" + qualified + "' (" + kinds + ")", j);
    }

    AssetDatabase& db_;
    const TypeRegistry& reg_;
    std::vector<AssetDatabase::Entry> pending_;
    std::unordered_map<std::string, DataAsset*> pendingByKey_;
    std::set<std::string> building_;
    std::deque<json> docs_;  // kept while their fields are applied
    int depth_ = 0;
};

// ---- AssetDatabase ----------------------------------------------------------------------------

AssetDatabase::AssetDatabase(fs::path root, const TypeRegistry& registry)
    : root_(std::move(root)), registry_(&registry) {}

AssetDatabase::~AssetDatabase() {
    // Newest first: later assets may point at earlier ones.
    while (!entries_.empty()) entries_.pop_back();
}

DataAsset* AssetDatabase::FindKey(const std::string& key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second;
}

namespace {
template <typename T, typename F>
Result<T*> RunLoad(AssetDatabase& db, F&& body) {
    ContentLoader loader(db);
    try {
        T* made = body(loader);
        loader.Commit();
        return made;
    } catch (const LoadFailure& e) {
        return Fail(e.message);
    } catch (const std::exception& e) {
        return Fail(std::string("content could not be loaded: ") + e.what());
    }
}
}  // namespace

Result<DataAsset*> AssetDatabase::LoadAsset(std::string_view path) {
    return RunLoad<DataAsset>(
        *this, [&](ContentLoader& l) { return l.Asset(std::string(path), FileContext{}, ""); });
}

Result<DataAsset*> AssetDatabase::LoadAssetFile(const std::filesystem::path& file) {
    return RunLoad<DataAsset>(*this, [&](ContentLoader& l) { return l.AssetFile(file); });
}

Result<Template*> AssetDatabase::LoadTemplate(std::string_view name) {
    return RunLoad<Template>(*this, [&](ContentLoader& l) {
        return l.TemplateAsset(std::string(name), FileContext{}, "", true);
    });
}

Result<Texture*> AssetDatabase::LoadTexture(std::string_view path) {
    return RunLoad<Texture>(*this, [&](ContentLoader& l) {
        return l.TextureAsset(std::string(path), FileContext{}, "");
    });
}

Result<> AssetDatabase::BuildScene(std::string_view name, Scene& scene) {
    if (!IsContentPath(name))
        return Fail("'" + std::string(name) + "' is not a scene name");
    const fs::path file = root_ / "scenes" / (std::string(name) + ".json");
    std::string text;
    if (!ReadText(file, text))
        return Fail(Display(file) + ": no such scene file");
    return BuildSceneFromText(text, Display(file), scene);
}

Result<> AssetDatabase::BuildSceneFromText(std::string_view text, const std::string& file,
                                           Scene& scene) {
    if (!Runtime::HasCurrent())
        return Fail(file + ": scenes are built inside a running runtime");
    ContentLoader loader(*this);
    FileContext sf{file, true, {}};
    try {
        const json& doc = loader.Parse(text, file);
        if (!doc.is_object())
            Expected(sf, "", "an object with \"objects\"", doc);
        CheckKeys(doc, sf, "", {"objects"}, "a scene");
        auto objects = doc.find("objects");
        if (objects == doc.end() || !objects->is_array())
            Expected(sf, "objects", "a list of objects", objects == doc.end() ? json() : *objects);
        std::vector<PendingFields> later;
        for (size_t i = 0; i < objects->size(); ++i)
            loader.BuildObject((*objects)[i], Index("objects", i), scene, nullptr, sf, &sf.roots,
                               later, 0, "GameObject");
        for (PendingFields& p : later) loader.ApplyFields(p, sf);
    } catch (const std::exception& e) {
        for (GameObject* root : sf.roots) Runtime::Current().DestroyImmediate(root);
        return Fail(file + ": content could not be loaded: " + e.what());
    } catch (const LoadFailure& e) {
        for (GameObject* root : sf.roots) Runtime::Current().DestroyImmediate(root);
        return Fail(e.message);
    }
    loader.Commit();
    Scene::Activate(sf.roots);
    return {};
}

Result<> AssetDatabase::RegisterScenes(SceneManager& scenes) {
    const fs::path file = root_ / "scenes" / "build.json";
    std::string text;
    if (!ReadText(file, text))
        return Fail(Display(file) + ": no such file");
    std::vector<std::string> names;
    try {
        ContentLoader loader(*this);
        FileContext bf{Display(file), false, {}};
        const json& doc = loader.Parse(text, bf.file);
        if (!doc.is_object())
            Expected(bf, "", "an object with \"scenes\"", doc);
        CheckKeys(doc, bf, "", {"scenes"}, "the build list");
        auto list = doc.find("scenes");
        if (list == doc.end() || !list->is_array())
            Expected(bf, "scenes", "a list of scene names", list == doc.end() ? json() : *list);
        for (size_t i = 0; i < list->size(); ++i) {
            const json& n = (*list)[i];
            if (!n.is_string() || !IsContentPath(n.get<std::string>()))
                Expected(bf, Index("scenes", i), "a scene name", n);
            std::error_code ec;
            if (!fs::is_regular_file(root_ / "scenes" / (n.get<std::string>() + ".json"), ec))
                Throw(bf, Index("scenes", i), "no scene file for '" + n.get<std::string>() + "'");
            names.push_back(n.get<std::string>());
        }
    } catch (const LoadFailure& e) {
        return Fail(e.message);
    }
    for (const std::string& name : names) RegisterScene(scenes, name);
    return {};
}

void AssetDatabase::RegisterScene(SceneManager& scenes, const std::string& name) {
    scenes.Register(name, [this, name](Scene& scene) {
        Result<> built = BuildScene(name, scene);
        if (!built)
            Log::Error(built.error());
        return built.ok();
    });
}

DataAsset* AssetDatabase::FindAsset(std::string_view path) const {
    return FindKey("asset:" + std::string(path));
}

std::vector<DataAsset*> AssetDatabase::LoadedAssets() const {
    std::vector<DataAsset*> out;
    out.reserve(entries_.size());
    for (const Entry& e : entries_) out.push_back(e.asset.get());
    return out;
}

Result<DataAsset*> AssetDatabase::Add(std::string path, std::unique_ptr<DataAsset> asset) {
    if (!asset)
        return Fail("no asset to add under '" + path + "'");
    std::string key = "asset:" + path;
    if (FindKey(key))
        return Fail("an asset is loaded under '" + path + "' already");
    DataAsset* raw = asset.get();
    raw->SetAssetPath(path);
    if (raw->name().empty())
        raw->SetName(Stem(path));
    byKey_[key] = raw;
    entries_.push_back({std::move(key), std::move(asset)});
    return raw;
}

void RegisterContentTypes(TypeRegistry& r) {
    r.Class<Template, DataAsset>("Template").Abstract();
    r.Class<Texture, DataAsset>("Texture").Abstract();
}

}  // namespace bb
