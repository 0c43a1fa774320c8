// The content tree as designers work on it: generated files match their generators, and a level
// added as one folder and one line of the seasons list reaches every screen and plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "apps/brambleby/headless_run.h"
#include "data/persistent_keys.h"
#include "level/level_generator.h"
#include "metagame/farm.h"
#include "metagame/menu_scene.h"

namespace fs = std::filesystem;

namespace {

// Runs the content scripts as child processes and then loads what they wrote through the game's
// own menu and headless code. The generator tests go from the source tree, which is only checked,
// to a private copy, where two hand edits must each be reported. The new-level test edits another
// copy the way a designer would, runs the generators, and opens three menu scenes and one whole
// level on that copy. Edits go through TreeCopy, so the checked-in content is never written by the
// test code itself.
const fs::path kSource = BB_SOURCE_DIR;

// A copy of the tree's content and scripts in a temporary folder, removed afterwards.
class TreeCopy {
public:
    // Must be built inside a running test, because current_test_info() is null outside one. The
    // test's name in the folder name keeps the copies of different tests apart.
    TreeCopy() {
        root_ = fs::temp_directory_path() /
                ("bb-tree-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left: a recursive copy without an overwrite option
        // fails on files that already exist.
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy(kSource / "content", root_ / "content", fs::copy_options::recursive);
        fs::copy(kSource / "scripts", root_ / "scripts", fs::copy_options::recursive);
    }
    ~TreeCopy() { fs::remove_all(root_); }
    const fs::path& root() const { return root_; }
    fs::path content() const { return root_ / "content"; }

    // A file that can't be opened reads as empty text, so the searches that follow find nothing
    // and their ASSERT_NE stops the test.
    std::string Read(const std::string& file) const {
        std::ifstream in(root_ / file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so a
    // script started next sees the full text.
    void Write(const std::string& file, const std::string& text) const {
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << text;
    }

private:
    fs::path root_;
};

struct Command {
    // Stays -1 when the pipe can't be opened or the script ends by a signal; a normal exit gives 0
    // to 255, so the two can't be confused.
    int exitCode = -1;
    std::string output;  // standard output and error
};

// Runs one of the tree's scripts with python, from `root`.
Command RunScript(const fs::path& root, const std::string& script, const std::string& args = "") {
    // The line goes through the shell: the quotes keep a root with spaces in one piece, while args
    // is inserted as it is, so callers quote it themselves.
    const std::string line =
        "cd '" + root.string() + "' && python3 scripts/" + script + " " + args + " 2>&1";
    Command c;
    FILE* pipe = popen(line.c_str(), "r");
    if (!pipe)
        return c;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) c.output += buffer;
    // The output is read to its end before pclose, which waits for the child and returns a wait
    // status, not the exit code itself.
    const int status = pclose(pipe);
    c.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return c;
}

TEST(GeneratedContentTest, RunningEveryGeneratorLeavesTheTreeUnchanged) {
    const Command c = RunScript(kSource, "check-generated", "'" + kSource.string() + "'");
    EXPECT_EQ(c.exitCode, 0) << c.output;
}

TEST(GeneratedContentTest, TheCheckNamesAFileEditedByHandAndAMapNotRemadeFromItsDrawing) {
    TreeCopy tree;
    // The untouched copy has to pass first; otherwise the failure below could come from the
    // copying and not from the two edits.
    ASSERT_EQ(RunScript(tree.root(), "check-generated").exitCode, 0);

    // A card's colour changed in the scene instead of in the generator.
    std::string cards = tree.Read("content/scenes/LevelSelect.json");
    const size_t at = cards.find("#7CC36BFF");
    ASSERT_NE(at, std::string::npos);
    // Nine characters replace nine, with a single hex digit changed, so the file stays well formed
    // and differs only in that colour.
    cards.replace(at, 9, "#7CC36CFF");
    tree.Write("content/scenes/LevelSelect.json", cards);
    // A drawing changed without making its map again.
    std::string drawing = tree.Read("content/levels/level3/map.txt");
    // The inner search finds the first line that starts with f, a wall row. Without it, an e in
    // the comment's words could be replaced, leaving the map itself as it was.
    const size_t egg = drawing.find('e', drawing.find("\nf"));  // in the map, past its comment
    ASSERT_NE(egg, std::string::npos);
    drawing[egg] = '.';
    tree.Write("content/levels/level3/map.txt", drawing);

    const Command c = RunScript(tree.root(), "check-generated");
    EXPECT_EQ(c.exitCode, 1) << c.output;
    EXPECT_NE(c.output.find("content/scenes/LevelSelect.json: differs from what "
                            "scripts/make-menu-scenes writes"),
              std::string::npos)
        << c.output;
    EXPECT_NE(c.output.find("content/levels/level3/map.png: differs from what "
                            "scripts/make-level-maps writes"),
              std::string::npos)
        << c.output;
    EXPECT_EQ(c.output.find("FarmScene"), std::string::npos) << "only what differs: " << c.output;
}

TEST(NewLevelTest, OneFolderAndOneLineGiveACardAMenuRangeTheFarmsTotalsAndAPlayableLevel) {
    TreeCopy tree;
    // The designer's steps: the level's folder (drawing and asset), one line in the seasons list,
    // then the generators.
    tree.Write("content/levels/level16/map.txt",
               "# A short walk: four eggs and the portal.\n"
               "ffffffff\n"
               "f..O...f\n"
               "f......f\n"
               "f.e..e.f\n"
               "f......f\n"
               "f.e..e.f\n"
               "f..P...f\n"
               "ffffffff\n");
    // The asset names map.png, which the test doesn't write: make-level-maps has to produce it
    // from the drawing above.
    tree.Write("content/levels/level16/asset.json",
               R"({"type": "LevelSO", "fields": {"map": "@file:map.png", "levelTime": 60}})");
    std::string seasons = tree.Read("content/assets/seasons.json");
    const std::string last = "\"@asset:levels/level15\"";
    const size_t at = seasons.find(last);
    ASSERT_NE(at, std::string::npos);
    // Inserting right after the last entry, with the comma first, keeps the list valid JSON
    // whatever follows it.
    seasons.insert(at + last.size(), ",\n          \"@asset:levels/level16\"");
    tree.Write("content/assets/seasons.json", seasons);
    for (const char* script : {"make-level-maps", "make-menu-scenes"}) {
        const Command c = RunScript(tree.root(), script);
        ASSERT_EQ(c.exitCode, 0) << script << ": " << c.output;
    }
    const Command demo = RunScript(tree.root(), "make-demo-scripts", "level16");
    ASSERT_EQ(demo.exitCode, 0) << demo.output;

    SessionOptions options = TestSessionOptions();
    // Points the menu scenes at the copy, the only tree that has level 16.
    options.contentDir = tree.content();
    {
        // Its card: the fifth of the winter row, numbered 17, open once level 16 is reached, and
        // it plays level 16.
        MenuScene s(options, "LevelSelect", [] { keys::Write(keys::HighestLevelID, 16); });
        // Level ids count from 0 and the shown numbers from 1, so id 16 shows as 17.
        const std::string card = "Canvas/RowWinter/Card16";
        EXPECT_EQ(MenuScene::TextOf(card + "/Number"), "17");
        EXPECT_EQ(MenuScene::Object(card).GetComponent<Level>()->levelId, 16);
        EXPECT_FALSE(MenuScene::Object(card + "/Lock").activeSelf());
        EXPECT_TRUE(MenuScene::Click(card));
        EXPECT_EQ(keys::Read(keys::CurrentLevelID), 16);
    }
    {
        MenuScene s(options, "MainLevel", [] {});
        EXPECT_EQ(MenuScene::TextOf("Canvas/Seasons/Winter/Levels"), "Levels 13-17");
        EXPECT_EQ(MenuScene::TextOf("Canvas/Seasons/Autumn/Levels"), "Levels 9-12");
    }
    {
        MenuScene s(options, "FarmScene", [] { keys::Write(keys::Stars, 16, 3); });
        // Ids 0 to 16 make 17 levels; at three stars each the total is 17 * 3 = 51, of which the 3
        // stored for level 16 are earned.
        EXPECT_EQ(UIManager::instance->Levels.size(), 17u);
        EXPECT_EQ(MenuScene::TextOf("Canvas/StatsBar/StarText"), "3/51");
    }

    HeadlessOptions run;
    run.level = 16;
    run.inputFile = tree.content() / "levels" / "level16" / "demo.json";
    run.inMemoryStore = true;
    run.contentDir = tree.content();
    run.maxSeconds = 60;
    const HeadlessResult r = RunHeadless(run);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.report["level"], 16);
    EXPECT_EQ(r.report["outcome"], "won") << r.report.dump();
    EXPECT_EQ(r.report["stars"], 3);
}

}  // namespace
