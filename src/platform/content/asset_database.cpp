/*
 * Loads content on request and keeps it under string keys such as "asset:levels/level03". The load
 * methods hand a lambda to LoadStep, which runs it on a ContentBuilder; scenes go through
 * LoadStep::BuildScene. entries_ owns the assets while byKey_ only points at them, so the two must
 * change together. RegisterScenes and SceneReferences use a builder just to parse and check, and
 * turn its LoadFailure exceptions into failed Results.
 */
#include "platform/content/asset_database.h"

#include <algorithm>

#include "platform/content/content_load.h"
#include "platform/content/template.h"
#include "platform/content/texture.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"

namespace bb {

namespace fs = std::filesystem;
using content_detail::CheckKeys;
using content_detail::ContentBuilder;
using content_detail::Display;
using content_detail::Expected;
using content_detail::FileContext;
using content_detail::Index;
using content_detail::IsContentPath;
using content_detail::json;
using content_detail::LoadFailure;
using content_detail::LoadStep;
using content_detail::ReadText;
using content_detail::Stem;
using content_detail::Throw;

// ---- AssetDatabase ----------------------------------------------------------------------------

AssetDatabase::AssetDatabase(fs::path root, const TypeRegistry& registry)
    : root_(std::move(root)), registry_(&registry) {}

// A vector does not promise the order in which it destroys its elements, so they are popped one at
// a time.
AssetDatabase::~AssetDatabase() {
    // Newest first: later assets may point at earlier ones.
    while (!entries_.empty()) entries_.pop_back();
}

// The kind is part of the key, so an asset and a texture of one path, such as levels/level03, sit
// side by side in one map.
DataAsset* AssetDatabase::FindKey(const std::string& key) const {
    auto it = byKey_.find(key);
    return it == byKey_.end() ? nullptr : it->second;
}

Result<DataAsset*> AssetDatabase::LoadAsset(std::string_view path) {
    return LoadStep::Run<DataAsset>(
        *this, [&](ContentBuilder& l) { return l.Asset(std::string(path), FileContext{}, ""); });
}

Result<DataAsset*> AssetDatabase::LoadAssetFile(const std::filesystem::path& file) {
    return LoadStep::Run<DataAsset>(*this, [&](ContentBuilder& l) { return l.AssetFile(file); });
}

Result<Template*> AssetDatabase::LoadTemplate(std::string_view name) {
    return LoadStep::Run<Template>(*this, [&](ContentBuilder& l) {
        return l.TemplateAsset(std::string(name), FileContext{}, "", true);
    });
}

Result<Texture*> AssetDatabase::LoadTexture(std::string_view path) {
    return LoadStep::Run<Texture>(*this, [&](ContentBuilder& l) {
        return l.TextureAsset(std::string(path), FileContext{}, "");
    });
}

Result<> AssetDatabase::BuildScene(std::string_view name, Scene& scene) {
    // The name is checked before it becomes part of a file path: LoadingScene turns into
    // scenes/LoadingScene.json under the root.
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
    return LoadStep::BuildScene(*this, text, file, scene);
}

Result<> AssetDatabase::RegisterScenes(SceneManager& scenes) {
    const fs::path file = root_ / "scenes" / "build.json";
    std::string text;
    if (!ReadText(file, text))
        return Fail(Display(file) + ": no such file");
    // Names are gathered first and registered only after the whole list has passed, so a bad third
    // entry leaves the first two unregistered too.
    std::vector<std::string> names;
    try {
        ContentBuilder loader(*this);
        FileContext bf{Display(file), false, {}};
        const json& doc = loader.Parse(text, bf.file);
        if (!doc.is_object())
            Expected(bf, "", "an object with \"scenes\"", doc);
        CheckKeys(doc, bf, "", {"scenes"}, "the build list");
        auto list = doc.find("scenes");
        // A missing list is shown in the message as a JSON null, because the end iterator cannot
        // be dereferenced.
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
    // The builder reads the scene file when the scene is built, not now. It copies the name, since
    // the caller's string may be gone by then, but holds a bare pointer to this database, which
    // must therefore outlive every use of the builder.
    scenes.Register(name, [this, name](Scene& scene) {
        Result<> built = BuildScene(name, scene);
        if (!built)
            Log::Error(built.error());
        return built.ok();
    });
}

Result<std::vector<std::string>> AssetDatabase::SceneReferences(std::string_view name) {
    if (!IsContentPath(name))
        return Fail("'" + std::string(name) + "' is not a scene name");
    const fs::path file = root_ / "scenes" / (std::string(name) + ".json");
    std::string text;
    if (!ReadText(file, text))
        return Fail(Display(file) + ": no such scene file");
    std::vector<std::string> out;
    try {
        ContentBuilder loader(*this);
        const json& doc = loader.Parse(text, Display(file));
        // Walks the document with its own stack instead of recursion. Only values are looked at,
        // so an object key that resembles a reference is not collected.
        std::vector<const json*> stack{&doc};
        while (!stack.empty()) {
            const json* j = stack.back();
            stack.pop_back();
            if (j->is_string()) {
                std::string ref = j->get<std::string>();
                // Drops the part from '#' on, so "@asset:a#x" and "@asset:a#y" both become
                // "@asset:a" and are listed once. Without a '#', find gives npos and the whole
                // string stays.
                ref = ref.substr(0, ref.find('#'));
                const bool named = ref.rfind("@asset:", 0) == 0 ||
                                   ref.rfind("@template:", 0) == 0 ||
                                   ref.rfind("@texture:", 0) == 0;
                if (named && std::find(out.begin(), out.end(), ref) == out.end())
                    out.push_back(ref);
            } else if (j->is_structured()) {
                // Backwards, so the stack hands the values out in file order.
                std::vector<const json*> children;
                for (const json& child : *j) children.push_back(&child);
                for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
            }
        }
    } catch (const LoadFailure& e) {
        return Fail(e.message);
    }
    return out;
}

Result<> AssetDatabase::Preload(std::string_view reference) {
    // Cuts the view by the prefix length: "@asset:levels/a" loses 7 characters and leaves
    // "levels/a". Nothing is cut at '#' here, so the reference should come in the form
    // SceneReferences returns.
    auto after = [&](std::string_view prefix) { return reference.substr(prefix.size()); };
    if (reference.rfind("@asset:", 0) == 0) {
        if (Result<DataAsset*> r = LoadAsset(after("@asset:")); !r)
            return Fail(r.error());
    } else if (reference.rfind("@template:", 0) == 0) {
        if (Result<Template*> r = LoadTemplate(after("@template:")); !r)
            return Fail(r.error());
    } else if (reference.rfind("@texture:", 0) == 0) {
        if (Result<Texture*> r = LoadTexture(after("@texture:")); !r)
            return Fail(r.error());
    } else {
        return Fail("'" + std::string(reference) + "' names no content");
    }
    return {};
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

void AssetDatabase::RestoreLoadedValues() {
    const CloneContext keepReferences;
    for (const auto& [asset, loaded] : asLoaded_) {
        const TypeInfo* type = registry_->TypeOf(*loaded);
        if (!type)
            continue;
        // Copies field by field into the live asset rather than replacing it, so pointers to it
        // stay valid. The const_cast is needed because the map's keys point to const, while
        // entries_ owns its assets as non-const.
        for (const FieldInfo* f : type->Fields())
            f->copy(static_cast<const Object*>(loaded.get()),
                    static_cast<Object*>(const_cast<DataAsset*>(asset)), keepReferences,
                    *registry_);
    }
}

// No copy goes into asLoaded_ here, so RestoreLoadedValues leaves an asset added this way as it
// is. On failure the asset passed in is destroyed with the parameter.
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
    // The map copies the key first, because the next line moves it away.
    byKey_[key] = raw;
    entries_.push_back({std::move(key), std::move(asset)});
    return raw;
}

// ContentBuilder makes both kinds itself, from a template file or a PNG, and not by type name
// through CreateAsset.
void RegisterContentTypes(TypeRegistry& r) {
    r.Class<Template, DataAsset>("Template").Abstract();
    r.Class<Texture, DataAsset>("Texture").Abstract();
}

}  // namespace bb
