// The headless runner end to end: shipped levels won from their demo scripts, reports, errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "apps/brambleby/headless_run.h"
#include "platform/store/key_value_store.h"
#include "support/scratch_folder.h"

namespace fs = std::filesystem;

namespace {

// Plays whole games through RunHeadless and checks the exit code, report and error text that come
// back. Game tests start from the options Demo builds, which pair a shipped level with its own
// winning script and an in-memory store, and then change just the fields under test. Where stored
// progress matters, the in-memory store is switched off and a data folder inside a TempDir is
// named instead, so the test can fill the store before the run or read it afterwards. The last
// test builds a result by hand and checks how PrintHeadlessResult writes it and which exit code it
// returns.
fs::path Content() {
    return fs::path(BB_SOURCE_DIR) / "content";
}

// The limit of 120 s only has to be longer than the scripts need, since a run that reaches it ends
// as a timeout and not as a win. Callers that want a file-backed store must clear inMemoryStore
// and set dataDir as well.
HeadlessOptions Demo(int level) {
    HeadlessOptions o;
    o.level = level;
    o.inputFile = Content() / "levels" / ("level" + std::to_string(level)) / "demo.json";
    o.inMemoryStore = true;
    o.contentDir = Content();
    o.maxSeconds = 120;
    return o;
}

class TempDir {
public:
    const fs::path& path() const { return folder_.path(); }
    fs::path Write(const std::string& name, const std::string& text) const {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the text is on disk before the path is returned.
        std::ofstream(folder_ / name) << text;
        return folder_ / name;
    }

private:
    ScratchFolder folder_{"run"};
};

// Plays each level twice with equal options. The first run is held against the table and the
// second against the first, so the test catches both a changed result and a run that does not
// repeat.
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
                   Case{4, 2, 76, 14}, Case{5, 3, 74, 14}, Case{6, 3, 66, 12}, Case{7, 3, 66, 12},
                   Case{8, 3, 48, 87}}) {
        HeadlessResult first = RunHeadless(Demo(c.level));
        // Stops here on a failed run, because the report fields read below mean little without a
        // finished game.
        ASSERT_EQ(first.exitCode, 0) << first.error;
        EXPECT_EQ(first.report["outcome"], "won") << "level " << c.level;
        EXPECT_EQ(first.report["stars"], c.stars) << "level " << c.level;
        EXPECT_EQ(first.report["score"], c.score) << "level " << c.level;
        EXPECT_EQ(first.report["coinsGained"], c.coins) << "level " << c.level;
        // The stars must also have reached the store, under a key made from the level number, such
        // as "Stars 4" for level 4.
        EXPECT_EQ(first.report["store"]["Stars " + std::to_string(c.level)], c.stars);
        HeadlessResult second = RunHeadless(Demo(c.level));
        // Comparing the dumped text covers the whole report, store entries included, so a value
        // that differs anywhere between the two runs fails the test.
        EXPECT_EQ(first.report.dump(), second.report.dump()) << "level " << c.level;
    }
}

TEST(HeadlessRunTest, WithoutInputTheRunEndsAtTheTimeLimit) {
    HeadlessOptions o = Demo(0);
    // With no script nothing acts on the game, so only the time limit can end it. Reaching that
    // limit is a normal end with exit code 0.
    o.inputFile.reset();
    o.maxSeconds = 2;
    HeadlessResult r = RunHeadless(o);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.report["outcome"], "timeout");
    // The run counts 60 frames for each second of the limit: 2 s give 120 frames.
    EXPECT_EQ(r.report["frames"], 120);
}

// Each bad file or option goes to a run on the same data folder, and the store is looked at once
// after all of them, so a write by any refused run would show.
TEST(HeadlessRunTest, BrokenFilesAreRefusedWithFileAndPositionAndTheStoreStaysAsItWas) {
    TempDir dir;
    // A store with something in it, to see that nothing changes.
    {
        // The inner block destroys this store before the runs below open the same file.
        auto store = bb::KeyValueStore::OpenFile((dir.path() / "data" / "store.db").string());
        store->SetInt("currency", 7);
    }
    struct Case {
        const char* name;
        std::string text;
        // Tells whether the text is handed over as a level or as an input script.
        bool levelFile;
        std::string expected;  // part of the message
    };
    // Messages must name the file and the place in it. In huge.json 18 characters come before
    // 1e400, which is five long, so byte 23 is its last digit, counted from 1.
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
        // Numbers beyond a double, or beyond what the field holds.
        {"huge.json", "{\"events\": [{\"t\": 1e400, \"click\": \"X\"}]}", false,
         "huge.json: malformed JSON at byte 23 (events[0].t): number overflow"},
        {"stick.json", "{\"events\": [{\"t\": 0, \"joystick\": [0, -1e400]}]}", false,
         "(events[0].joystick[1]): number overflow"},
        {"far.json", "{\"events\": [{\"t\": 1e300, \"click\": \"X\"}]}", false,
         "far.json: events[0].t: expected a number of seconds from 0 to 86400"},
        {"deflect.json", "{\"events\": [{\"t\": 0, \"joystick\": [2, 0]}]}", false,
         "events[0].joystick: expected [x, y] with two numbers from -1 to 1"},
        {"int.json",
         "{\"events\": [{\"t\": 0, \"call\": \"GameManager#GameManager._AddCoins\", "
         "\"arg\": 3000000000}]}",
         false, "events[0].arg: expected a whole number from -2147483648 to 2147483647"},
        {"float.json",
         "{\"events\": [{\"t\": 0, \"call\": \"Player#PlayerController.ReadInput\", "
         "\"arg\": 1e39}]}",
         false, "events[0].arg: expected a number within the float range"},
        // Targets that do not exist in the play scene.
        {"click.json", "{\"events\": [{\"t\": 0, \"click\": \"Canvas/NoSuchButton\"}]}", false,
         "click.json: events[0].click: no button at 'Canvas/NoSuchButton'"},
        {"notbutton.json", "{\"events\": [{\"t\": 0, \"click\": \"Player\"}]}", false,
         "notbutton.json: events[0].click: no button at 'Player'"},
        {"call.json",
         "{\"events\": [{\"t\": 0, \"click\": \"Canvas/StartPanel/StartButton\"}, {\"t\": "
         "2, \"call\": \"Player#PlayerController.Fly\"}]}",
         false, "call.json: events[1].call: 'Player#PlayerController' has no operation 'Fly'"},
        {"object.json", "{\"events\": [{\"t\": 0, \"call\": \"Nobody#GameManager.Pause\"}]}", false,
         "object.json: events[0].call: no object 'Nobody'"},
    };
    // Nested far deeper than any file needs (a parser or a message that recursed would run out
    // of stack): refused with the place.
    const std::string deep(70000, '[');
    // The brackets are never closed, so the text is malformed as well as deep. Only the first
    // steps of the reported place are compared.
    cases.push_back({"deep.json", "{\"events\": " + deep, false, "deep.json: events[0][0][0]"});
    cases.push_back({"deeplevel.json",
                     "{\"type\": \"LevelSO\", \"fields\": {\"levelTime\": " + deep, true,
                     "deeplevel.json: fields.levelTime[0]"});
    std::string many = "{\"events\": [";
    // The bound is inclusive, which gives 100001 events, one more than a script may hold.
    for (int i = 0; i <= 100000; ++i) many += "{\"t\": 0, \"key\": \"Space\"},";
    // The last event left a trailing comma; turning it into the closing bracket keeps the JSON
    // well formed, so the count is the only thing to refuse.
    many.back() = ']';
    cases.push_back({"many.json", many + "}", false,
                     "many.json: events: 100001 events; an input script may hold at most 100,000"});
    // The padding is 9 × 1048576 = 9437184 bytes and the text around it 25, which makes the
    // 9437209 in the message.
    cases.push_back({"big.json",
                     "{\"events\": [], \"pad\": \"" + std::string(9u << 20, 'x') + "\"}", false,
                     "big.json: 9437209 bytes; an input script may hold at most 8 MB"});
    for (const Case& c : cases) {
        HeadlessOptions o = Demo(0);
        o.inMemoryStore = false;
        o.dataDir = (dir.path() / "data").string();
        fs::path file = dir.Write(c.name, c.text);
        // The other input keeps its good value from Demo: a bad level still has level 0's script,
        // and a bad script still has the shipped level 0. The refusal can then come only from the
        // file under test.
        if (c.levelFile)
            o.levelFile = file;
        else
            o.inputFile = file;
        HeadlessResult r = RunHeadless(o);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.name << ": " << r.error;
    }
    // Options out of their range.
    struct OptionCase {
        // A plain function pointer is enough, as the lambdas below capture nothing.
        void (*set)(HeadlessOptions&);
        std::string expected;
    };
    // NaN needs its own case because every ordering comparison with it is false, so a check
    // written as "too small or too large" would let it through.
    for (const OptionCase& c : std::vector<OptionCase>{
             {[](HeadlessOptions& o) { o.level = 999; },
              "--level 999 is not in the level list (levels 0 to 15)"},
             {[](HeadlessOptions& o) { o.level = -1; }, "--level -1 is not in the level list"},
             {[](HeadlessOptions& o) { o.maxSeconds = std::numeric_limits<double>::quiet_NaN(); },
              "--max-seconds must be more than 0 and at most 86400 (a day)"},
             {[](HeadlessOptions& o) { o.maxSeconds = 1e300; }, "--max-seconds must be"},
             {[](HeadlessOptions& o) { o.maxSeconds = 0; }, "--max-seconds must be"},
             {[](HeadlessOptions& o) {
                  o.screenshot = "x.png";
                  o.at = std::numeric_limits<double>::infinity();
              },
              "--at must be a time from 0 to 86400"},
         }) {
        HeadlessOptions o = Demo(0);
        o.inMemoryStore = false;
        o.dataDir = (dir.path() / "data").string();
        // Applied last, so that the bad value replaces what Demo and the lines above have set.
        c.set(o);
        HeadlessResult r = RunHeadless(o);
        EXPECT_EQ(r.exitCode, 2) << c.expected;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
    }
    auto store = bb::KeyValueStore::OpenFile((dir.path() / "data" / "store.db").string());
    // One entry with its old value shows that the refused runs neither added a key nor changed the
    // one there.
    ASSERT_EQ(store->Entries().size(), 1u);
    EXPECT_EQ(store->GetInt("currency"), 7);
}

TEST(HeadlessRunTest, WithoutALevelTheStoredCurrentLevelIsPlayed) {
    TempDir dir;
    // The temporary store is gone at the end of this statement, so the file is closed before the
    // run opens it.
    bb::KeyValueStore::OpenFile((dir.path() / "store.db").string())->SetInt("CurrentLevelID", 2);
    HeadlessOptions o = Demo(2);
    // Demo(2) still supplies the script for level 2; only the level number is taken away, so the
    // run has to find it in the store.
    o.level.reset();
    o.inMemoryStore = false;
    o.dataDir = dir.path().string();
    HeadlessResult r = RunHeadless(o);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.report["level"], 2);
    EXPECT_EQ(r.report["outcome"], "won") << "level 2's demo wins level 2";
}

// The map's name holds a space and is given without a folder, so it has to be found next to the
// level file.
TEST(HeadlessRunTest, LevelFileWithItsMapBesideIt) {
    TempDir dir;
    fs::copy_file(Content() / "levels" / "level0" / "map.png", dir.path() / "my map.png");
    fs::path level =
        dir.Write("custom.json",
                  "{\"type\": \"LevelSO\", \"fields\": {\"map\": \"@file:my map.png\", "
                  "\"levelTime\": 60}}");
    // Level 0's script fits because the custom level uses a copy of level 0's map, which also
    // explains the 8 eggs below.
    HeadlessOptions o = Demo(0);
    o.levelFile = level;
    HeadlessResult r = RunHeadless(o);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.report["outcome"], "won");
    EXPECT_EQ(r.report["eggsPicked"], 8);
}

TEST(HeadlessRunTest, AReportThatCannotBeWrittenWholeFailsTheRun) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full here";
    // A report made by hand is enough here, as only the writing is under test.
    HeadlessResult played;
    played.report = {{"level", 0}, {"outcome", "won"}, {"saved", true}};
    // The open succeeds, the writes do not (a full disk).
    testing::internal::CaptureStderr();
    // The failed write decides the code returned, and the message carries the system's own reason.
    EXPECT_EQ(PrintHeadlessResult(played, "/dev/full", "brambleby"), kExitFailed);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "cannot write the report to /dev/full: No space left on device"),
              std::string::npos);
    // A run that played but could not save keeps its code when the report is written.
    TempDir dir;
    played.exitCode = kExitNotSaved;
    testing::internal::CaptureStderr();
    EXPECT_EQ(PrintHeadlessResult(played, (dir.path() / "r.json").string(), "brambleby"),
              kExitNotSaved);
    // Ends the capture begun above; the text itself is not checked. GoogleTest allows one stderr
    // capture at a time, so each must be closed this way.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::file_size(dir.path() / "r.json") > 0);
}

}  // namespace
