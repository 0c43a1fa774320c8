// The browser build's game under node, through the same headless runner and bot as the desktop
// game: the bot wins every shipped level with each of three seeds, and broken files are reported
// as natively (the parsers' errors are exceptions, which this build must catch).
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/brambleby/headless_run.h"
#include "support/bot_run.h"

namespace {

// Both tests pass options to RunHeadless and judge the result by its exit code, report and error
// text. The first makes 48 runs, levels 0 to 15 with three seeds each, and expects exit code 0.
// The second writes four broken files into a temporary folder, runs level 0 with each and expects
// exit code 2.
constexpr int kShippedLevels = 16;

TEST(WebNodeBot, WinsEveryShippedLevelWithSeedsOneToThree) {
    for (int level = 0; level < kShippedLevels; ++level)
        for (std::uint64_t seed : {1u, 2u, 3u}) {
            const HeadlessResult r = RunHeadless(BotRun(level, seed, 300.0));
            // ASSERT ends both loops at the first nonzero exit, before that run's report is read.
            ASSERT_EQ(r.exitCode, 0) << "level " << level << " seed " << seed << ": " << r.error;
            EXPECT_EQ(r.report["outcome"], "won") << "level " << level << " seed " << seed;
            EXPECT_EQ(r.report["level"], level);
        }
}

TEST(WebNodeRunner, BrokenFilesAreRefusedWithFileAndPosition) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bb-web-node-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        std::string text;
        bool levelFile;
        std::string expected;
    };
    // Each expected text is a fragment to find in the error, so it may stop short of the full
    // message. In huge.json, byte 23, counted from 1, is the last character of 1e400, a number
    // beyond the range of a double.
    const Case cases[] = {
        {"bad.json", "{\"events\": [{\"t\": 0.5, \"joystick\": [1, 0]}, ", false,
         "bad.json: malformed JSON at byte"},
        {"huge.json", "{\"events\": [{\"t\": 1e400, \"click\": \"X\"}]}", false,
         "huge.json: malformed JSON at byte 23 (events[0].t): number overflow"},
        {"level.json", "{\"type\": \"LevelSO\", \"fields\": {\"levelTime\": \"long\"}}", true,
         "level.json: fields.levelTime: expected a float"},
        {"map.json", "{\"type\": \"LevelSO\", \"fields\": {\"map\": \"@file:nowhere.png\"}}", true,
         "map.json: fields.map: no picture 'nowhere.png'"},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = dir / c.name;
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // RunHeadless opens the file.
        std::ofstream(file) << c.text;
        HeadlessOptions o;
        o.level = 0;
        o.inMemoryStore = true;
        o.contentDir = std::string(BB_SOURCE_DIR) + "/content";
        if (c.levelFile)
            o.levelFile = file;
        else
            o.inputFile = file;
        const HeadlessResult r = RunHeadless(o);
        EXPECT_EQ(r.exitCode, 2) << c.name;
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.name << ": " << r.error;
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
