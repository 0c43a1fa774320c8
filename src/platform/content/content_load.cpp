/*
 * Turns a scene's text into live objects and moves what a successful load made into the asset
 * database. BuildScene parses and checks the document, builds the objects in file order and only
 * then applies the collected fields, so a field of objects[0] can name objects[5]. sf.roots ties
 * these steps together: it is the lookup list for object references, the undo list on failure and
 * the list to activate at the end.
 */
#include "platform/content/content_load.h"

#include "platform/core/runtime.h"
#include "platform/core/scene.h"

namespace bb::content_detail {

Result<> LoadStep::BuildScene(AssetDatabase& db, std::string_view text, const std::string& file,
                              Scene& scene) {
    ContentBuilder loader(db);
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
        // A standard exception does not know which file was being read, so the name is added here;
        // a LoadFailure's message is passed on as it is.
        return Fail(file + ": content could not be loaded: " + e.what());
    } catch (const LoadFailure& e) {
        for (GameObject* root : sf.roots) Runtime::Current().DestroyImmediate(root);
        return Fail(e.message);
    }
    Commit(loader, db);
    Scene::Activate(sf.roots);
    return {};
}

void LoadStep::Commit(ContentBuilder& builder, AssetDatabase& db) {
    std::vector<DataAsset*> fresh;
    for (AssetDatabase::Entry& e : builder.TakePending()) {
        // The pointer and the key are read before std::move(e) hands the entry over.
        fresh.push_back(e.asset.get());
        db.byKey_[e.key] = e.asset.get();
        db.entries_.push_back(std::move(e));
    }
    // Runs once the whole batch is in the database, so a hook that looks up another asset of the
    // same load can find it.
    for (DataAsset* a : fresh) a->OnLoaded();
    // Keep each data asset's values as loaded (RestoreLoadedValues puts them back).
    for (size_t i = db.entries_.size() - fresh.size(); i < db.entries_.size(); ++i) {
        const AssetDatabase::Entry& e = db.entries_[i];
        if (e.key.rfind("asset:", 0) != 0)
            continue;
        const TypeInfo* type = db.registry_->TypeOf(*e.asset);
        Result<std::unique_ptr<DataAsset>> copy =
            type ? db.registry_->CreateAsset(type->name()) : Fail("unregistered");
        // An asset without a registered type also ends here, which keeps type->Fields() below from
        // dereferencing null.
        if (!copy)
            continue;
        const CloneContext keepReferences;
        for (const FieldInfo* f : type->Fields())
            f->copy(static_cast<const Object*>(e.asset.get()),
                    static_cast<Object*>(copy.value().get()), keepReferences, *db.registry_);
        db.asLoaded_[e.asset.get()] = std::move(copy.value());
    }
}

}  // namespace bb::content_detail
