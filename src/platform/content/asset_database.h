// AssetDatabase: loads content/ by path (data assets, templates, textures, scenes) and keeps every
// asset it loaded for the whole run. JSON formats: content/README.md.
//
// Loading checks everything (types, fields, operations, value types, references); an error names
// the file, the JSON path and what was expected, and the load fails as a whole: nothing it made
// is kept. Construct the database before the Runtime (scene objects point at its assets).
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/reflect/result.h"
#include "platform/reflect/type_registry.h"

namespace bb {

class Scene;
class SceneManager;
class Template;
class Texture;
namespace content_detail {
class ContentBuilder;
class LoadStep;
}  // namespace content_detail

class AssetDatabase {
public:
    explicit AssetDatabase(std::filesystem::path root,
                           const TypeRegistry& registry = TypeRegistry::Global());
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    const std::filesystem::path& root() const { return root_; }
    const TypeRegistry& registry() const { return *registry_; }

    // "levels/level03" → assets/levels/level03.json. Loaded once, then shared.
    Result<DataAsset*> LoadAsset(std::string_view path);
    template <typename T>
    Result<T*> Load(std::string_view path) {
        Result<DataAsset*> asset = LoadAsset(path);
        if (!asset)
            return Fail(asset.error());
        DataAsset& loaded = *asset.value();
        if (auto* t = dynamic_cast<T*>(&loaded))
            return t;
        return Fail("'" + std::string(path) + "' is a " + registry_->NameOf(typeid(loaded)) +
                    ", not a " + registry_->NameOf(typeid(T)));
    }
    // A data asset file anywhere on disk (a level given on the command line). Its references work
    // as in content files, and "@file:map.png" names a picture relative to the file's folder.
    Result<DataAsset*> LoadAssetFile(const std::filesystem::path& file);
    // "egg" → templates/egg.json.
    Result<Template*> LoadTemplate(std::string_view name);
    // "levels/level03" → levels/level03.png.
    Result<Texture*> LoadTexture(std::string_view path);

    // Builds scenes/<name>.json into scene and activates it; on failure the scene is unchanged.
    // Needs a current Runtime.
    Result<> BuildScene(std::string_view name, Scene& scene);
    // The same from JSON text; `file` names it in error messages.
    Result<> BuildSceneFromText(std::string_view text, const std::string& file, Scene& scene);
    // Registers the scenes listed in scenes/build.json ({"scenes": ["LoadingScene", ...]}), in
    // order, with builders that load them from this database.
    Result<> RegisterScenes(SceneManager& scenes);
    // Registers one scene file by name (after those already registered).
    void RegisterScene(SceneManager& scenes, const std::string& name);

    // What a scene file names: its "@asset:", "@template:" and "@texture:" references, each once,
    // in file order (the scene is not built). Fails when the file is missing or not JSON.
    Result<std::vector<std::string>> SceneReferences(std::string_view name);
    // Loads what one such reference names (nothing when it is loaded already), so that a scene
    // built later finds it at hand.
    Result<> Preload(std::string_view reference);

    // What is loaded already: data assets by path; every asset (templates and textures too).
    DataAsset* FindAsset(std::string_view path) const;
    std::vector<DataAsset*> LoadedAssets() const;
    template <typename T>
    std::vector<T*> LoadedAssetsOfType() const {
        std::vector<T*> out;
        for (DataAsset* a : LoadedAssets())
            if (auto* t = dynamic_cast<T*>(a))
                out.push_back(t);
        return out;
    }

    // Puts every data asset loaded from assets/ back to the values its file gave it (a reset of
    // the player's progress: a first launch without a restart). The assets stay the same objects,
    // so every reference to them and every listener of a channel stays.
    void RestoreLoadedValues();

    // Adds an asset made in code under a path, as if loaded (tests, tools). Fails when the path is
    // taken.
    Result<DataAsset*> Add(std::string path, std::unique_ptr<DataAsset> asset);

private:
    // The loading machinery: reader, builder (content_builder.h) and load step (content_load.h).
    friend class content_detail::ContentBuilder;
    friend class content_detail::LoadStep;
    struct Entry {
        std::string key;  // "asset:levels/level03", "template:egg", "texture:levels/level03"
        std::unique_ptr<DataAsset> asset;
    };
    DataAsset* FindKey(const std::string& key) const;

    std::filesystem::path root_;
    const TypeRegistry* registry_;
    std::vector<Entry> entries_;  // in load order
    // A copy of each data asset of assets/ as its file left it, for RestoreLoadedValues.
    std::unordered_map<const DataAsset*, std::unique_ptr<DataAsset>> asLoaded_;
    std::unordered_map<std::string, DataAsset*> byKey_;
};

// Registers Template, Texture and the content-level types.
void RegisterContentTypes(TypeRegistry& registry);

}  // namespace bb
