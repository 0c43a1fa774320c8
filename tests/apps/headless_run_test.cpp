// The headless runner end to end: shipped levels won from their demo scripts, reports, errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "apps/brambleby/headless_run.h"
#include "platform/store/key_value_store.h"

namespace fs = std::filesystem;

namespace {

fs::path Content() {
    return fs::path(BB_SOURCE_DIR) / "content";
}

HeadlessOptions Demo(int level) {
    HeadlessOptions o;
    o.level = level;
    o.inputFile = Content() / "demo" / ("level" + std::to_string(level) + ".json");
    o.inMemoryStore = true;
    o.contentDir = Content();
    o.maxSeconds = 120;
    return o;
}

class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("bb-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }
    fs::path Write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name) << text;
        return path_ / name;
    }

private:
    fs::path path_;
};

TEST(HeadlessRunTest, EveryShippedLevelIsWonFromItsDemoTheSameWayTwice) {
    struct Case {
        int level;
        int stars, score, coins;
    };
    // Level 0: 8 eggs, no coop. Level 1: 6 eggs, 2 chicks, a coop. Level 2: timed, 6 eggs, a
    // chick and two coins.
    // Levels 3 to 8 replay the bot's recorded runs: the hen, fleeing chicks, spikes, power-ups,
    // the fox and the mystery box, crates (level 4 leaves a chick behind: two stars).
    for (Case c : {Case{0, 3, 65, 16}, Case{1, 3, 76, 12}, Case{2, 3, 46, 22}, Case{3, 3, 55, 12},
                   Case{4, 2, 76, 14}, Case{5, 3, 74, 14}, Case{6, 3, 66, 12}, Case{7, 3, 71, 12},
                   Case{8, 3, 48, 87}}) {
        HeadlessResult first = RunHeadless(Demo(c.level));
        ASSERT_EQ(first.exitCode, 0) << first.error;
        EXPECT_EQ(first.report["outcome"], "won") << "level " << c.level;
        EXPECT_EQ(first.report["stars"], c.stars) << "level " << c.level;
        EXPECT_EQ(first.report["score"], c.score) << "level " << c.level;
        EXPECT_EQ(first.report["coinsGained"], c.coins) << "level " << c.level;
        EXPECT_EQ(first.report["store"]["Stars " + std::to_string(c.level)], c.stars);
        HeadlessResult second = RunHeadless(Demo(c.level));
        EXPECT_EQ(first.report.dump(), second.report.dump()) << "level " << c.level;
    }
}

TEST(HeadlessRunTest, WithoutInputTheRunEndsAtTheTimeLimit) {
    HeadlessOptions o = Demo(0);
    o.inputFile.reset();
    o.maxSeconds = 2;
    HeadlessResult r = RunHeadless(o);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.report["outcome"], "timeout");
    EXPECT_EQ(r.report["frames"], 120);
}

TEST(HeadlessRunTest, BrokenFilesAreRefusedWithFileAndPositionAndTheStoreStaysAsItWas) {
    TempDir dir;
    // A store with something in it, to see that nothing changes.
    {
        auto store = bb::KeyValueStore::OpenFile((dir.path() / "data" / "store.db").string());
        store->SetInt("currency", 7);
    }
    struct Case {
        const char* name;
        std::string text;
        bool levelFile;
        std::string expected;  // part of the message
    };
    std::vector<Case> cases = {
        {"bad.json", "{\"events\": [{\"t\": 0.5, \"joystick\": [1, 0]}, ", false,
         "bad.json: malformed JSON at byte"},
        {"kind.json", "{\"events\": [{\"t\": 0.5, \"jump\": true}]}", false,
         "kind.json: events[0]: expected exactly one of"},
        {"axes.json", "{\"events\": [{\"t\": 1, \"joystick\": [1]}]}", false,
         "axes.json: events[0].joystick: expected [x, y]"},
        {"key.json", "{\"events\": [{\"t\": 1, \"key\": \"Hyper\"}]}", false,
         "key.json: events[0].key: expected a key name"},
        {"time.json", "{\"events\": [{\"t\": \"soon\", \"click\": \"X\"}]}", false,
         "time.json: events[0].t: expected a number"},
        {"level.json", "{\"type\": \"LevelSO\", \"fields\": {\"levelTime\": \"long\"}}", true,
         "level.json: fields.levelTime: expected a float"},
        {"map.json", "{\"type\": \"LevelSO\", \"fields\": {\"map\": \"@file:nowhere.png\"}}", true,
         "map.json: fields.map: no picture 'nowhere.png'"},
        {"type.json", "{\"type\": \"PlayerSO\"}", true, "expected a LevelSO"},
    };
    for (const Case& c : cases) {
        HeadlessOptions o = Demo(0);
        o.inMemoryStore = false;
        o.dataDir = (dir.path() / "data").string();
        fs::path file = dir.Write(c.name, c.text);
        if (c.levelFile)
            o.levelFile = file;
        else
            o.inputFile = file;
        HeadlessResult r = RunHeadless(o);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.name << ": " << r.error;
    }
    auto store = bb::KeyValueStore::OpenFile((dir.path() / "data" / "store.db").string());
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->GetInt("currency"), 7);
}

TEST(HeadlessRunTest, LevelFileWithItsMapBesideIt) {
    TempDir dir;
    fs::copy_file(Content() / "levels" / "level0.png", dir.path() / "my map.png");
    fs::path level =
        dir.Write("custom.json",
                  "{\"type\": \"LevelSO\", \"fields\": {\"map\": \"@file:my map.png\", "
                  "\"levelTime\": 60}}");
    HeadlessOptions o = Demo(0);
    o.levelFile = level;
    HeadlessResult r = RunHeadless(o);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.report["outcome"], "won");
    EXPECT_EQ(r.report["eggsPicked"], 8);
}

}  // namespace
