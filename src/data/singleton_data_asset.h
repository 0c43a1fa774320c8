// SingletonDataAsset<T>: gives a data-asset class one shared instance, found among the loaded
// assets.
#pragma once

#include <string>
#include <vector>

#include "platform/content/asset_database.h"
#include "platform/core/data_asset.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

// Where singleton data assets are looked up: the database the game loads its content into.
// Until one is set, every look-up finds nothing.
class SingletonDataAssetSource {
public:
    static void Use(bb::AssetDatabase* database) { database_ = database; }
    static bb::AssetDatabase* Current() { return database_; }

private:
    static inline bb::AssetDatabase* database_ = nullptr;
};

// Derive as `class GameSettings : public SingletonDataAsset<GameSettings>`. The asset database
// keeps every asset it loaded until the end of the run, so a found instance is never unloaded;
// the cache is a weak reference all the same, so a database that goes away takes it along.
template <typename T>
class SingletonDataAsset : public bb::DataAsset {
public:
    // The one loaded asset of type T. With none, or with more than one, logs an error and returns
    // nullptr without caching anything, so the next call looks again.
    static T* Instance() {
        if (T* cached = instance_.get()) {
            return cached;
        }
        const std::vector<T*> found = FindLoaded();
        if (found.size() != 1) {
            LogFinding(found.size());
            return nullptr;
        }
        instance_.Reset(found.front());
        return found.front();
    }

    // Looks the instance up when none is cached: logs an error for none and for more than one,
    // and caches the first found whenever there is one.
    static void Init() {
        if (instance_) {
            return;
        }
        const std::vector<T*> found = FindLoaded();
        if (found.size() != 1) {
            LogFinding(found.size());
        }
        if (!found.empty()) {
            instance_.Reset(found.front());
        }
    }

protected:
    SingletonDataAsset() = default;

private:
    static std::vector<T*> FindLoaded() {
        bb::AssetDatabase* db = SingletonDataAssetSource::Current();
        return db ? db->LoadedAssetsOfType<T>() : std::vector<T*>{};
    }

    static void LogFinding(std::size_t count) {
        bb::AssetDatabase* db = SingletonDataAssetSource::Current();
        const std::string type = db ? db->registry().NameOf(typeid(T)) : typeid(T).name();
        bb::Log::Error(count == 0 ? "SingletonDataAsset: no result found for " + type
                                  : "SingletonDataAsset: more than one result found for " + type);
    }

    static inline bb::Ref<T> instance_;
};
