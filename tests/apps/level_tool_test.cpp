// The level tool: each kind of problem a level check finds, the shipped levels passing, and the
// summary of the bot's runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "apps/brambleby-level/level_tool.h"
#include "apps/brambleby/headless_run.h"
#include "apps/level_files.h"

namespace fs = std::filesystem;

namespace {

// Checks the level tool from three sides: LevelChecker finding faults in a level, SimulateLevel
// letting the bot play it, and the summaries formatted from those runs. Small levels are drawn as
// text and written by LevelFiles, so a test shows the very map it is about, while shipped levels
// are read from the content folder. A checker has to be opened before its first check and then
// serves many levels. Exit codes carry the main distinction: 0 for a level that passes or a
// simulation that ran, 1 for a level with problems, 2 for one that cannot be read or played.
fs::path Content() {
    return fs::path(BB_SOURCE_DIR) / "content";
}

// Each drawing has one fault, and the whole list of problems is compared, so a second, unexpected
// line fails the case just as a missing one does.
TEST(LevelCheckTest, FindsEveryKindOfProblem) {
    LevelFiles files;
    LevelChecker checker(Content());
    std::string error;
    ASSERT_TRUE(checker.Open(error)) << error;

    // Rows are drawn from the top but reported from the bottom. In "fenced" the egg is in the
    // second of five lines, at column 5, so it is reported at (5, 3). In "colour" the two odd
    // pixels are at (5, 3) and (4, 1); they share one line, which names the lower one and gives
    // the count.
    struct Case {
        const char* name;
        std::vector<std::string> map, top;
        std::vector<std::string> expected;  // whole lines, in order; none for a good level
    };
    // Coordinates are (column, row from the bottom).
    const std::vector<Case> cases = {
        {"good", {"fffffff", "f..O..f", "fe.b.ef", "fk.P..f", "fffffff"}, {}, {}},
        {"colour",
         {"fffffff", "f..O.?f", "f.e...f", "f..P?.f", "fffffff"},
         {},
         {"map: pixel (4, 1) has the colour #112233FF, which is not in the colour table (2 "
          "pixels)"}},
        {"alpha",
         {"fffff", "f.O.f", "fye.f", "f.P.f", "fffff"},
         {},
         {"map: pixel (1, 2) has the colour #FFFF00FE, which is not in the colour table"}},
        {"top",
         {"fffff", "f.O.f", "f.e.f", "f.P.f", "fffff"},
         {"?...."},
         {"top layer: pixel (0, 0) has the colour #112233FF, which is not in the colour table"}},
        {"nostart", {"fffff", "f.O.f", "f.e.f", "fffff"}, {}, {"no player start"}},
        {"noportal", {"fffff", "f.e.f", "f.P.f", "fffff"}, {}, {"no portal"}},
        {"noeggs",
         {"fffff", "f.O.f", "f.P.f", "fffff"},
         {},
         {"no eggs and no coop: the portal never opens"}},
        {"fenced",
         {"fffffff", "f.O.fef", "f...fff", "f.P...f", "fffffff"},
         {},
         {"the egg at (5, 3) cannot be reached from the player start at (2, 1)"}},
        {"corner",  // only a diagonal between two fence corners leads to the egg
         {"ffffff", "f.Ofef", "fP..ff", "ffffff"},
         {},
         {"the egg at (4, 2) cannot be reached from the player start at (1, 1)"}},
        {"rocks",
         {"fffffff", "f.O.X.f", "f...Xef", "f.P.X.f", "fffffff"},
         {},
         {"the egg at (5, 2) cannot be reached from the player start at (2, 1)"}},
        {"coop",
         {"fffffff", "f.O.fHf", "f.e.fff", "f.P...f", "fffffff"},
         {},
         {"the coop at (5, 3) cannot be reached from the player start at (2, 1)"}},
        {"portal",
         {"fffffff", "f.e.fOf", "f...fff", "f.P...f", "fffffff"},
         {},
         {"the portal at (5, 3) cannot be reached from the player start at (2, 1)"}},
    };
    for (const Case& c : cases) {
        // An empty top drawing leaves the topLayer field out of the level altogether.
        LevelCheckResult r = checker.Check(files.Write(c.name, c.map, c.top));
        // A good level is one with no expected lines; any problem turns the exit code to 1.
        EXPECT_EQ(r.exitCode, c.expected.empty() ? 0 : 1) << c.name << ": " << r.error;
        EXPECT_EQ(r.problems, c.expected) << c.name;
    }

    // Levels that cannot be read at all.
    LevelCheckResult missing = checker.Check("levels/no_such_level");
    // Code 2 goes with an error text and not with a list of problems, because there was no level
    // to look at.
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.error.find("neither a file nor a level asset"), std::string::npos)
        << missing.error;
    LevelCheckResult notLevel =
        checker.Check(files.Raw("player.json", "{\"type\": \"PlayerSO\"}").string());
    EXPECT_EQ(notLevel.exitCode, 2);
    EXPECT_NE(notLevel.error.find("expected a LevelSO"), std::string::npos) << notLevel.error;
    // This asset is a proper LevelSO and can be read, so the absent map counts as a problem of the
    // level, with code 1, and not as a read error.
    LevelCheckResult noMap =
        checker.Check(files.Raw("empty.json", "{\"type\": \"LevelSO\"}").string());
    EXPECT_EQ(noMap.exitCode, 1);
    EXPECT_EQ(noMap.problems, std::vector<std::string>{"the level has no map"});
}

TEST(LevelCheckTest, LevelsBeyondTheLimitsOrWithAnUnplayableTimeAreFlagged) {
    LevelFiles files;
    LevelChecker checker(Content());
    std::string error;
    ASSERT_TRUE(checker.Open(error)) << error;
    const std::vector<std::string> good = {"fffff", "f.O.f", "f.e.f", "f.P.f", "fffff"};
    // Written for its picture, good.png, which the levels below refer to. The returned asset path
    // is not needed.
    files.Write("good", good);
    struct Case {
        const char* name;
        std::string fields;
        std::string expected;  // the first problem line
    };
    // The time matters only when the level is timed: -5 s passes with the timer off, while 0 s is
    // flagged with it on.
    for (const Case& c : std::vector<Case>{
             {"forever", "\"doesLevelHaveTimer\": true, \"levelTime\": 1e38",
              "the level is timed, but its levelTime of 1E+38 s cannot be played (it must be more "
              "than 0 and at most 86400 s, a day)"},
             {"none", "\"doesLevelHaveTimer\": true, \"levelTime\": 0", "levelTime of 0 s"},
             {"untimed", "\"doesLevelHaveTimer\": false, \"levelTime\": -5", ""},
         }) {
        const fs::path file = files.Raw(std::string(c.name) + ".json",
                                        "{\"type\": \"LevelSO\", \"fields\": {\"map\": "
                                        "\"@file:good.png\", " +
                                            c.fields + "}}");
        LevelCheckResult r = checker.Check(file.string());
        // An empty text stands for no problems at all. It needs its own branch, as searching for
        // an empty string succeeds in any line.
        if (c.expected.empty()) {
            EXPECT_TRUE(r.problems.empty()) << c.name;
            continue;
        }
        // Has to stop the test on an empty list, since front() on an empty vector is undefined.
        ASSERT_FALSE(r.problems.empty()) << c.name;
        EXPECT_NE(r.problems.front().find(c.expected), std::string::npos) << r.problems.front();
    }

    // A map beyond the cell limit, and one whose eggs pass the object limit.
    const std::vector<std::string> wide(300, std::string(300, 'f'));
    // 110 × 110 is 12100 eggs, above the limit of 10000 objects but well below the 65536 cells, so
    // only the object limit is hit.
    const std::vector<std::string> eggs(110, std::string(110, 'e'));
    LevelCheckResult r = checker.Check(files.Write("wide", wide));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.problems, std::vector<std::string>{"the map is 300 × 300 = 90000 cells; a level "
                                                   "layer may have at most 65536 (256 × 256)"});
    const std::string eggLevel = files.Write("eggs", eggs);
    r = checker.Check(eggLevel);
    // The drawing also lacks a start and a portal, yet the limit is the only problem listed.
    EXPECT_EQ(r.problems,
              std::vector<std::string>{
                  "the maps would place 12100 objects; a level may place at most 10000"});

    // The runner refuses the same level before play.
    HeadlessOptions o;
    o.level = 0;
    // The level file supplies the map, while the number set above still appears at the front of
    // the error.
    o.levelFile = eggLevel;
    o.inMemoryStore = true;
    o.contentDir = Content();
    HeadlessResult run = RunHeadless(o);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.error,
              "level 0: the maps would place 12100 objects; a level may place at most 10000");
}

TEST(LevelCheckTest, TheShippedLevelsPass) {
    LevelChecker checker(Content());
    std::string error;
    ASSERT_TRUE(checker.Open(error)) << error;
    // Walks the folder instead of a fixed list, so a newly added level is checked without a change
    // here.
    for (const auto& entry : fs::directory_iterator(Content() / "levels")) {
        // Entries without an asset are not levels and are passed over.
        if (!fs::exists(entry.path() / "asset.json"))
            continue;
        const std::string level = "levels/" + entry.path().filename().string();
        LevelCheckResult r = checker.Check(level);
        EXPECT_EQ(r.exitCode, 0) << level << ": " << r.error;
        EXPECT_TRUE(r.problems.empty())
            << level << ": " << (r.problems.empty() ? "" : r.problems.front());
    }
}

// Runs one level the bot can win and one it cannot, and checks the counts and the text made from
// them.
TEST(LevelSimulateTest, CountsWinsStarsAndTheRunsNotWon) {
    LevelFiles files;
    // Winnable: two eggs in the open. Not: the second egg is fenced in, so the portal stays shut.
    const std::string open =
        files.Write("open", {"fffffff", "f..O..f", "fe...ef", "f..P..f", "fffffff"});
    // The right-hand egg is at column 6 of the middle line, with fence to its left, above and
    // below, so the bot can collect only the left one.
    const std::string shut =
        files.Write("shut", {"fffffff", "f..O.ff", "fe...fe", "f..P.ff", "fffffff"});
    SimulateOptions o;
    o.runs = 2;
    o.maxSeconds = 20;
    SimulateResult won = SimulateLevel(open, Content(), o);
    ASSERT_EQ(won.exitCode, 0) << won.error;
    ASSERT_EQ(won.runs.size(), 2u);
    EXPECT_EQ(won.wins, 2);
    // The index is the number of stars and the value the number of runs that earned them: both
    // runs got three.
    EXPECT_EQ(won.stars, (std::array<int, 4>{0, 0, 0, 2}));  // no chicks and no eggs left
    // The bounds are wide on purpose of the check: they catch a time of zero or one near the 20 s
    // limit without fixing the bot's exact pace.
    EXPECT_GT(won.medianWinSeconds, 1.0);
    EXPECT_LT(won.medianWinSeconds, 15.0);
    const std::string text = FormatSimulation("open", won);
    EXPECT_NE(text.find("won     2 of 2 (100.0%)"), std::string::npos) << text;
    EXPECT_EQ(text.find("not won"), std::string::npos) << text;

    o.runs = 1;
    // A single run starting at seed 7 makes the seed named in the summary known beforehand.
    o.firstSeed = 7;
    o.maxSeconds = 6;
    SimulateResult lost = SimulateLevel(shut, Content(), o);
    // A lost game is still a completed simulation, so the code stays 0 and the loss shows only in
    // the counts.
    ASSERT_EQ(lost.exitCode, 0) << lost.error;
    EXPECT_EQ(lost.wins, 0);
    // A run that was not won is counted under zero stars.
    EXPECT_EQ(lost.stars[0], 1);
    EXPECT_NE(FormatSimulation("shut", lost).find("not won: seeds 7 (out of time)"),
              std::string::npos);

    EXPECT_EQ(SimulateLevel("levels/no_such_level", Content(), o).exitCode, 2);
}

}  // namespace

namespace {

// Plays the same field with two bot styles and compares the frames they need, then checks that the
// difficulty summary agrees with the runs it was made from.
TEST(LevelDifficultyTest, APersonLikeBotIsSlowerThanThePerfectOneAndNamesWhyItLost) {
    LevelFiles files;
    // A long field, eggs at the far end.
    std::vector<std::string> rows = {"fffffff", "f..O..f", "fe...ef"};
    // These 14 empty rows put the start 15 rows below the eggs, a distance long enough for the two
    // styles to draw apart.
    for (int i = 0; i < 14; ++i) rows.push_back("f.....f");
    rows.insert(rows.end(), {"f..P..f", "fffffff"});
    const std::string far = files.Write("far", rows);

    HeadlessOptions o;
    o.level = 0;
    o.levelFile = far;
    o.autoplay = true;
    o.autoplayStyle = AutoplayStyle::Human();
    o.inMemoryStore = true;
    o.contentDir = Content();
    o.maxSeconds = 60;
    const HeadlessResult human = RunHeadless(o);
    ASSERT_EQ(human.exitCode, 0) << human.error;
    ASSERT_TRUE(human.bot);
    EXPECT_EQ(human.report["outcome"], "won") << human.report.dump();
    // The default style is the perfect bot; everything else in the options stays as it was, so the
    // style alone makes the difference.
    o.autoplayStyle = AutoplayStyle{};
    const HeadlessResult perfect = RunHeadless(o);
    // Both games must be won before their frames are compared, as a run cut off by the limit would
    // say nothing about speed.
    ASSERT_EQ(perfect.report["outcome"], "won");
    EXPECT_EQ(perfect.bot->explores, 0);
    // Late to react and unsteady: slower than the perfect bot.
    EXPECT_GT(human.report["frames"].get<int>(), perfect.report["frames"].get<int>());

    // A rock right in front of the start: the unsteady thumb runs into it now and then, and the
    // summary says so.
    const std::string rock = files.Write("rock", {"fffffff", "f..O..f", "f.....f", "f.e.e.f",
                                                  "fXXfXXf", "f.....f", "f..P..f", "fffffff"});
    SimulateOptions so;
    so.humanLike = true;
    so.runs = 2;
    so.maxSeconds = 30;
    const SimulateResult runs = SimulateLevel(rock, Content(), so);
    ASSERT_EQ(runs.exitCode, 0) << runs.error;
    const Difficulty d = DifficultyOf(runs);
    EXPECT_EQ(d.runs, 2);
    const std::string text = FormatDifficulty("rock", d);
    // The rate is formatted here from the same Difficulty, so the test checks that the text
    // matches the figures and not a particular rate.
    EXPECT_NE(text.find("won         " + fmt::format("{:.0f}%", d.winRate())), std::string::npos)
        << text;
    for (const SimulateRun& r : runs.runs) {
        if (r.outcome != "won") {
            EXPECT_FALSE(r.lossCause.empty());
        }
    }
    // The usual loss is looked for only when at least one run was lost.
    if (d.wins < d.runs) {
        EXPECT_NE(text.find("usual loss  " + d.usualLoss), std::string::npos) << text;
    }
}

// Names level 0 once by number and once by its folder, with the same settings otherwise.
TEST(LevelDifficultyTest, AShippedLevelIsPlayedAsItselfByNumberOrPath) {
    SimulateOptions so;
    so.humanLike = true;
    so.runs = 1;
    so.maxSeconds = 60;
    const SimulateResult byNumber = SimulateLevel("0", Content(), so);
    const SimulateResult byPath = SimulateLevel("levels/level0", Content(), so);
    ASSERT_EQ(byNumber.exitCode, 0) << byNumber.error;
    ASSERT_EQ(byPath.exitCode, 0) << byPath.error;
    // The times are compared exactly, with no tolerance, because both calls must play the same
    // game step for step.
    EXPECT_EQ(byNumber.runs[0].seconds, byPath.runs[0].seconds);
    EXPECT_EQ(byNumber.wins, 1);
    // A number outside the level list is refused with the same code as a path that leads nowhere.
    EXPECT_EQ(SimulateLevel("99", Content(), so).exitCode, 2);
}

}  // namespace
