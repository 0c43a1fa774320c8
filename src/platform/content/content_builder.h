// ContentBuilder: makes data assets, templates, textures and scene objects from content files.
// What it makes stays pending: the load step (content_load.h) keeps it only when the whole load
// succeeded.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/content/asset_database.h"
#include "platform/content/content_reader.h"

namespace bb {

class Scene;
class Template;
class Texture;
class Transform;

namespace content_detail {

class ContentBuilder : public ContentReader {
public:
    explicit ContentBuilder(AssetDatabase& db);

    // "levels/level03" → assets/levels/level03.json, loaded once per database.
    DataAsset* Asset(const std::string& path, const FileContext& from, const std::string& at);

    // A data asset file anywhere on disk; its pictures may be named "@file:<path>" relative to it.
    DataAsset* AssetFile(const std::filesystem::path& file);

    // templates/<name>.json; mustBeBuilt refuses a template that places itself.
    Template* TemplateAsset(const std::string& name, const FileContext& from, const std::string& at,
                            bool mustBeBuilt);

    // <path>.png of the content.
    Texture* TextureAsset(const std::string& path, const FileContext& from, const std::string& at);

    // An object of the file (scene or template), with its components and children. Roots are
    // recorded in `roots` as soon as they exist, so a failure further down still removes them.
    GameObject* BuildObject(const json& j, const std::string& path, Scene& scene, Transform* parent,
                            FileContext& f, std::vector<GameObject*>* roots,
                            std::vector<PendingFields>& later, int depth,
                            const std::string& defaultName);

    // Sets a component's or asset's fields, once every object they may name exists.
    void ApplyFields(const PendingFields& p, const FileContext& f);

    // "@asset:", "@template:", "@texture:" and "@file:" load what they name; the rest as read.
    Object* Reference(const std::string& text, const FileContext& f,
                      const std::string& path) override;

    // Hands over what this load made, in the order it was made (newest last).
    std::vector<AssetDatabase::Entry> TakePending();

private:
    // Files that load files: bounds the nesting and adds "referenced from" to their errors.
    class Nested {
    public:
        Nested(ContentBuilder& l, const FileContext& from, const std::string& at)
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
        ContentBuilder& loader_;
        std::string from_;
        std::string at_;
    };

    // A data asset from its file's text, under key.
    DataAsset* AssetFromText(const std::string& text, const FileContext& af, const std::string& key,
                             const std::string& path);

    // A picture named by a file loaded from outside the content.
    Texture* TextureFile(const std::string& relative, const FileContext& from,
                         const std::string& at);

    // Loaded before, or earlier in this load.
    DataAsset* Lookup(const std::string& key) const;

    void AddPending(const std::string& key, std::unique_ptr<DataAsset> asset);

    // A list of components; reuse names those a template already gave the object.
    void BuildComponents(const json& list, const std::string& path, GameObject& go, bool reuse,
                         const FileContext& f, std::vector<PendingFields>& later);

    AssetDatabase& db_;
    std::vector<AssetDatabase::Entry> pending_;
    std::unordered_map<std::string, DataAsset*> pendingByKey_;
    std::set<std::string> building_;
    int depth_ = 0;
};

}  // namespace content_detail
}  // namespace bb
