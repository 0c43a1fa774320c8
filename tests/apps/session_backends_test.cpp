// The game session runs on the backends it is handed: a bundle with the journal store, counted
// physics and navigation factories plays a level, and the progress lands in the journal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "apps/brambleby/game_session.h"
#include "data/persistent_keys.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/navigation/navigation_backend.h"
#include "platform/physics/physics_backend.h"
#include "platform/store/journal/journal_store.h"
#include "platform/store/key_value_store.h"

namespace fs = std::filesystem;

namespace {

TEST(SessionBackendsTest, TheSessionOpensWhatItsBundleMakes) {
    std::string pattern = (fs::temp_directory_path() / "bb-bundle-XXXXXX").string();
    // mkdtemp replaces the six X's in the string itself, so the folder's real name can be read
    // from it only after this call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;

    bb::PlatformBackends backends = bb::BuildBackends();
    int synced = 0, physics = 0, navigation = 0;
    std::string storePath;
    // The factories count into locals of the test by reference, so those locals are declared ahead
    // of the session that calls them.
    backends.openStore = [&](const std::string& path) {
        storePath = path;
        bb::JournalStoreOptions options;
        options.afterDurableWrite = [&] { ++synced; };
        return bb::KeyValueStore::OpenFile(path, bb::JournalStoreFormat(options));
    };
    // The shipped factory is copied out first: a wrapper that called backends.makePhysics would
    // call itself without end.
    const auto makePhysics = backends.makePhysics;
    backends.makePhysics = [&] {
        ++physics;
        return makePhysics();
    };
    const auto makeNavigation = backends.makeNavigation;
    backends.makeNavigation = [&](int maxAgents) {
        ++navigation;
        return makeNavigation(maxAgents);
    };

    {
        // The session lives in this inner block so that it is gone before the store file is opened
        // again below.
        SessionOptions so;
        so.contentDir = fs::path(BB_SOURCE_DIR) / "content";
        so.dataDir = dir.string();
        GameSession session(so, backends);
        bb::LogCapture log;
        ASSERT_TRUE(session.Open().ok());
        for (const bb::LogLine& line : log.Lines())
            EXPECT_NE(line.level, bb::LogLevel::Error) << line.text;
        EXPECT_EQ(session.store().Path(), storePath);
        // Checked before any level is played, so the one call to each factory comes from Open
        // alone.
        EXPECT_EQ(physics, 1);
        EXPECT_EQ(navigation, 1);
        ASSERT_TRUE(session.PlayLevel(1).ok());
        // 30 ticks of 1/60 s give the level half a second of game time.
        for (int i = 0; i < 30; ++i) session.runtime().Tick(1.f / 60.f);
        EXPECT_GT(synced, 0) << "the level's writes went through the journal";
    }
    // Default options here: this second opening has no hook and leaves the count alone.
    auto reopened = bb::KeyValueStore::OpenFile(storePath, bb::JournalStoreFormat());
    EXPECT_EQ(reopened->GetInt(keys::CurrentLevelID.name), 1);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace
