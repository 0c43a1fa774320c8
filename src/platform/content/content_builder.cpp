/*
 * Turns JSON text and PNG files into assets and object trees. Each loader first looks up its key,
 * then reads the file and parks the new asset in a pending list. Data assets and templates are
 * parked before their fields are set, so files may refer to each other in a circle. Object trees
 * take two passes: BuildObject makes the objects and queues their field values, and ApplyFields
 * sets them later. Failures are thrown as LoadFailure, and TakePending hands the new assets to the
 * caller.
 */
#include "platform/content/content_builder.h"

#include "platform/content/template.h"
#include "platform/content/texture.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/transform.h"

namespace bb::content_detail {

namespace fs = std::filesystem;

ContentBuilder::ContentBuilder(AssetDatabase& db) : ContentReader(*db.registry_), db_(db) {}

// The substr offsets are the prefix lengths: "@template:" has 10 characters, so "@template:egg"
// asks for "egg". The false lets a field point at a template that is still being built, even the
// one the field sits in.
Object* ContentBuilder::Reference(const std::string& text, const FileContext& f,
                                  const std::string& path) {
    if (StartsWith(text, "@asset:"))
        return Asset(text.substr(7), f, path);
    if (StartsWith(text, "@template:"))
        return TemplateAsset(text.substr(10), f, path, false);
    if (StartsWith(text, "@texture:"))
        return TextureAsset(text.substr(9), f, path);
    if (StartsWith(text, "@file:"))
        return TextureFile(text.substr(6), f, path);
    return ContentReader::Reference(text, f, path);
}

std::vector<AssetDatabase::Entry> ContentBuilder::TakePending() {
    // The map only points at assets that leave with the list, so it is emptied too. From here on
    // Lookup finds them only if the caller has put them into the database.
    pendingByKey_.clear();
    return std::move(pending_);
}

DataAsset* ContentBuilder::Asset(const std::string& path, const FileContext& from,
                                 const std::string& at) {
    const std::string key = "asset:" + path;
    // Also finds assets still being loaded: when a names b and b names a, the second request for a
    // gets the pending object and the circle ends.
    if (DataAsset* a = Lookup(key))
        return a;
    if (!IsContentPath(path))
        Throw(from, at, "'" + path + "' is not a content path");
    // An asset is assets/<path>.json, or a folder of its own, <path>/asset.json, that keeps the
    // asset beside its pictures ("@file:map.png" inside it names <path>/map.png).
    fs::path file = db_.root_ / "assets" / (path + ".json");
    fs::path baseDir;
    std::error_code ec;
    // levels/a is first sought as assets/levels/a.json and, only if that does not exist, as
    // levels/a/asset.json, straight under the root and not under assets. baseDir stays empty in
    // the first case, which makes TextureFile refuse "@file:" there.
    if (!fs::exists(file, ec) && fs::is_directory(db_.root_ / path, ec)) {
        baseDir = db_.root_ / path;
        file = baseDir / "asset.json";
    }
    std::string text;
    if (!ReadText(file, text))
        Throw(from, at, "no asset '" + path + "' (" + Display(file) + " does not exist)");
    // Declared outside the try so that the handler can still ask it for the trail it appends to
    // the message.
    Nested guard(*this, from, at);
    try {
        return AssetFromText(text, FileContext{Display(file), false, {}, baseDir}, key, path);
    } catch (const LoadFailure& e) {
        throw LoadFailure{e.message + guard.Trail()};
    }
}

DataAsset* ContentBuilder::AssetFile(const fs::path& file) {
    std::error_code ec;
    // The key is the absolute, normalized path, so x/../b.json and b.json named from one working
    // folder share one asset. Error messages keep the path as the caller wrote it.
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

Template* ContentBuilder::TemplateAsset(const std::string& name, const FileContext& from,
                                        const std::string& at, bool mustBeBuilt) {
    const std::string key = "template:" + name;
    if (DataAsset* a = Lookup(key)) {
        // A template whose name is in building_ has no root set yet, and BuildObject would
        // dereference that root to copy it. So an egg that places an egg is refused here, while a
        // mere "@template:egg" field inside egg gets the pointer, and the root follows when the
        // build ends.
        if (mustBeBuilt && building_.count(name))
            Throw(from, at, "template '" + name + "' places itself (directly or through others)");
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
        // Must come before BuildObject, so that a nested request for this name is found by Lookup
        // instead of reading the same file again without end.
        AddPending(key, std::move(made));
        building_.insert(name);
        std::vector<PendingFields> later;
        // Builds into the template's own scene of prototypes. No list of roots is passed, since a
        // template has just the one root returned here.
        GameObject* root =
            BuildObject(doc, "", t->prototypes(), nullptr, tf, nullptr, later, 0, Stem(name));
        // The root is known only now, after the build. The queued fields are converted with it in
        // tf, which is why they could not be set on the way.
        tf.roots = {root};
        for (PendingFields& p : later) ApplyFields(p, tf);
        t->SetRoot(root);
        building_.erase(name);
        return t;
    } catch (const LoadFailure& e) {
        throw LoadFailure{e.message + guard.Trail()};
    }
}

Texture* ContentBuilder::TextureAsset(const std::string& path, const FileContext& from,
                                      const std::string& at) {
    const std::string key = "texture:" + path;
    if (DataAsset* a = Lookup(key))
        return static_cast<Texture*>(a);
    if (!IsContentPath(path))
        Throw(from, at, "'" + path + "' is not a content path");
    const fs::path file = db_.root_ / (path + ".png");
    std::error_code ec;
    if (!fs::is_regular_file(file, ec))
        Throw(from, at, "no texture '" + path + "' (" + Display(file) + " does not exist)");
    // Unlike the JSON loaders, this one loads the picture completely before it becomes pending: a
    // PNG names no other content, so no request can come back to it halfway.
    Result<std::unique_ptr<Texture>> tex = Texture::LoadPng(file.string());
    if (!tex)
        Throw(from, at, tex.error());
    Texture* t = tex.value().get();
    t->SetName(Stem(path));
    t->SetAssetPath(path);
    AddPending(key, std::move(tex.value()));
    return t;
}

// Makes one object and, by recursion, its children. Keys left out keep what the object already has
// from its template or its creation. Components and overrides only queue their field values in
// later; the caller must run ApplyFields on that queue afterwards.
GameObject* ContentBuilder::BuildObject(const json& j, const std::string& path, Scene& scene,
                                        Transform* parent, FileContext& f,
                                        std::vector<GameObject*>* roots,
                                        std::vector<PendingFields>& later, int depth,
                                        const std::string& defaultName) {
    if (!j.is_object())
        Expected(f, path, "an object", j);
    // The outermost object has depth 0, so kMaxDepth itself is still accepted and the first level
    // beyond it fails.
    if (depth > kMaxDepth)
        Throw(f, path, "objects are nested deeper than " + std::to_string(kMaxDepth) + " levels");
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
        // Asks for a finished template, whose root can be copied. Its own fields were set before
        // the copy is made, so values queued for this object come later and win.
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
    // Children get the same list but have a parent, so only top objects are recorded.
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
        // Read as long long so that the range check sees the true number: 4294967297 would shrink
        // to 1 in a 32-bit int and pass. The type is tested first, because on a string get throws
        // the JSON library's own exception and not a LoadFailure.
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

    // The fourth argument is true for an object placed from a template: its listed components are
    // then matched with those it already has before any is added.
    if (auto c = j.find("components"); c != j.end())
        BuildComponents(*c, Join(path, "components"), *go, templ != j.end(), f, later);
    // Comes before the children, so Find searches what the template brought and not the objects
    // this file adds below it.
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
                BuildComponents(*cs, Join(oat, "components"), *inner->gameObject(), true, f, later);
        }
    }
    if (auto ch = j.find("children"); ch != j.end()) {
        const std::string at = Join(path, "children");
        if (!ch->is_array())
            Expected(f, at, "a list of objects", *ch);
        // All levels share one queue, so the fields of the whole tree wait until the last child
        // exists.
        for (size_t i = 0; i < ch->size(); ++i)
            BuildObject((*ch)[i], Index(at, i), scene, tr, f, roots, later, depth + 1,
                        "GameObject");
    }
    return go;
}

// Sets the values one by one. When the third fails, the first two stay set, so the exception has
// to end the whole load and not just this target.
void ContentBuilder::ApplyFields(const PendingFields& p, const FileContext& f) {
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
        // The path is left empty because Nest has already worked it into the message.
        if (!res)
            Throw(f, "", reflect_detail::Nest(at, res.error()).message);
    }
}
DataAsset* ContentBuilder::AssetFromText(const std::string& text, const FileContext& af,
                                         const std::string& key, const std::string& path) {
    const json& doc = Parse(text, af.file);
    if (!doc.is_object())
        Expected(af, "", "an object with \"type\" and \"fields\"", doc);
    CheckKeys(doc, af, "", {"type", "fields"}, "a data asset");
    auto type = doc.find("type");
    if (type == doc.end() || !type->is_string())
        Expected(af, "type", "the name of a data asset type", type == doc.end() ? json() : *type);
    Result<std::unique_ptr<DataAsset>> made = reg_.CreateAsset(type->get<std::string>());
    if (!made)
        Throw(af, "type", made.error());
    DataAsset* asset = made.value().get();
    asset->SetName(Stem(path));
    asset->SetAssetPath(path);
    // Pending before its fields are converted, so that a field leading back to this asset finds it
    // by key. The raw pointer was taken above, as the move empties made.
    AddPending(key, std::move(made.value()));
    // Without "fields" the asset keeps the values it was created with.
    if (auto fields = doc.find("fields"); fields != doc.end()) {
        PendingFields p{asset, reg_.TypeOf(*asset), &*fields, "fields"};
        ApplyFields(p, af);
    }
    return asset;
}

Texture* ContentBuilder::TextureFile(const std::string& relative, const FileContext& from,
                                     const std::string& at) {
    if (from.baseDir.empty())
        Throw(from, at, "\"@file:\" references work only in files loaded from outside the content");
    const fs::path file = (from.baseDir / relative).lexically_normal();
    // A picture inside the content is the same texture as its "@texture:" path.
    std::error_code ec;
    // With the content in /c, /c/levels/a/map.png becomes levels/a/map.png and is loaded as the
    // texture levels/a/map, so one picture is not held under two keys. A result that starts with
    // ".." lies outside the content, and an empty one means no relative path exists, as between
    // two drives; both go on below.
    const fs::path inside = fs::absolute(file, ec).lexically_normal().lexically_relative(
        fs::absolute(db_.root_, ec).lexically_normal());
    if (!inside.empty() && *inside.begin() != ".." && inside.extension() == ".png")
        return TextureAsset((inside.parent_path() / inside.stem()).generic_string(), from, at);
    // Outside the content the file path itself is the key, with a prefix of its own so that it
    // cannot meet a "texture:" key.
    const std::string key = "texfile:" + file.string();
    if (DataAsset* a = Lookup(key))
        return static_cast<Texture*>(a);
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

// Asks the database first, then this load's own pending assets. Null means the caller has to load
// the asset itself.
DataAsset* ContentBuilder::Lookup(const std::string& key) const {
    if (DataAsset* a = db_.FindKey(key))
        return a;
    auto it = pendingByKey_.find(key);
    return it == pendingByKey_.end() ? nullptr : it->second;
}

void ContentBuilder::AddPending(const std::string& key, std::unique_ptr<DataAsset> asset) {
    // get must run before the move on the next line, which leaves asset null. The raw pointer
    // stays valid when pending_ grows, since only the unique_ptr is moved, not the asset.
    pendingByKey_[key] = asset.get();
    pending_.push_back({key, std::move(asset)});
}

// Finds or adds the component for each entry and queues its fields without setting them, since a
// value may concern an object that is not built yet.
void ContentBuilder::BuildComponents(const json& list, const std::string& path, GameObject& go,
                                     bool reuse, const FileContext& f,
                                     std::vector<PendingFields>& later) {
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
            // Without reuse only the transform can match, so two entries of one type add two
            // components to a new object.
            if (!reuse && existing.get() != go.transform())
                continue;
            const TypeInfo* t = reg_.TypeOf(*existing);
            // The first match wins: with reuse, two entries of one type both change the same
            // existing component, and the later values win.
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
        // Stores a pointer into the JSON document, so the document must live until ApplyFields has
        // run, as doc does in TemplateAsset.
        if (auto fields = c.find("fields"); fields != c.end())
            later.push_back({component, reg_.TypeOf(*component), &*fields, Join(at, "fields")});
    }
}
}  // namespace bb::content_detail
