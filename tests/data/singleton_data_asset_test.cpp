// SingletonDataAsset: one shared instance found among the loaded assets, or a logged error.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "data/singleton_data_asset.h"
#include "platform/content/asset_database.h"
#include "platform/core/log.h"
#include "platform/reflect/type_registry.h"

namespace {

// Exercises the lookup of a shared instance with a small asset type of its own. The fixture points
// the static SingletonDataAssetSource at its database, tests add zero, one or two assets, and
// Instance or Init then searches them. Instance caches a single match and nothing else, while Init
// settles for the first of several.
class GameSettings : public SingletonDataAsset<GameSettings> {
public:
    int value = 0;
};

class SingletonDataAssetTest : public ::testing::Test {
protected:
    SingletonDataAssetTest() : db(std::filesystem::temp_directory_path(), registry) {
        registry.Class<GameSettings, bb::DataAsset>("GameSettings")
            .Field("value", &GameSettings::value);
        SingletonDataAssetSource::Use(&db);
    }
    // The source is static and outlives the fixture, so it must let go of db before db is
    // destroyed.
    ~SingletonDataAssetTest() override { SingletonDataAssetSource::Use(nullptr); }

    GameSettings* Add(const char* path, int value) {
        auto asset = std::make_unique<GameSettings>();
        asset->value = value;
        // Ownership moves into the database and asset is null afterwards, so the pointer returned
        // to the test comes from the result.
        auto added = db.Add(path, std::move(asset));
        EXPECT_TRUE(added.ok());
        return static_cast<GameSettings*>(added.value());
    }

    bb::TypeRegistry registry;
    bb::AssetDatabase db;
};

TEST_F(SingletonDataAssetTest, NoneFoundLogsAndCachesNothing) {
    bb::LogCapture log;
    EXPECT_EQ(GameSettings::Instance(), nullptr);
    EXPECT_TRUE(log.Contains("no result"));
    EXPECT_TRUE(log.Contains("GameSettings"));

    // A failed search is not remembered, so an asset added afterwards is still found.
    GameSettings* later = Add("settings/a", 1);  // the next call looks again
    EXPECT_EQ(GameSettings::Instance(), later);
}

TEST_F(SingletonDataAssetTest, ExactlyOneIsFoundAndKept) {
    GameSettings* only = Add("settings/a", 7);
    EXPECT_EQ(GameSettings::Instance(), only);
    Add("settings/b", 8);  // cached: a second asset loaded later does not disturb it
    bb::LogCapture log;
    EXPECT_EQ(GameSettings::Instance(), only);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonDataAssetTest, MoreThanOneGivesNoInstanceButInitTakesTheFirst) {
    GameSettings* first = Add("settings/a", 1);
    Add("settings/b", 2);
    {
        bb::LogCapture log;
        EXPECT_EQ(GameSettings::Instance(), nullptr);
        EXPECT_TRUE(log.Contains("more than one result"));
    }
    bb::LogCapture log;
    // Init logs the same error as Instance but caches the first match, so the call below returns
    // it although two assets are still loaded.
    GameSettings::Init();
    EXPECT_TRUE(log.Contains("more than one result"));
    EXPECT_EQ(GameSettings::Instance(), first);
}

TEST_F(SingletonDataAssetTest, InitWithNoneLogsAndLeavesNothingCached) {
    bb::LogCapture log;
    GameSettings::Init();
    EXPECT_TRUE(log.Contains("no result"));
    // Init left no trace of its failure: Instance searches again and finds the new asset.
    GameSettings* later = Add("settings/a", 3);
    EXPECT_EQ(GameSettings::Instance(), later);
}

}  // namespace
