// The tutorial controller: which line a level opens with, and when the panels are called up.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/level_so.h"
#include "data/tutorial_so.h"
#include "events/game_event.h"
#include "frontend/tutorial_controller.h"
#include "level/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"
#include "support/channel_counter.h"
#include "support/play_scene.h"

namespace {

// A level controller on `levels` at `current`, a tutorial asset and a controller, built in code.
class TutorialRig {
public:
    // Declared before the runtime, so the store is in place when the constructor writes the level
    // id, and it outlasts the objects that may read it.
    bb::ScopedStore store;
    bb::LogCapture log;
    bb::Runtime rt;
    // Owns the level assets. The game manager gets plain pointers, which stay valid when this
    // vector grows, because each level has its own allocation.
    std::vector<std::unique_ptr<LevelSO>> levels;
    TutorialSO tutorial;
    // The channels must come before the counters below, which take their addresses while the
    // members are built in order.
    GameEvent tutPanel, normalPanel, tutInit;
    ChannelCounter tutPanels{&tutPanel}, normalPanels{&normalPanel}, inits{&tutInit};
    TutorialController* controller = nullptr;
    bb::Text* text = nullptr;

    // Each level: whether it has a tutorial, its chicks and eggs.
    struct LevelSetup {
        bool hasTutorial;
        int chicks;
        int eggs = 6;
    };
    // Builds the scene in the order the controller needs: level id, game manager with its levels,
    // then the controller with its fields. Tests fill in the conversations afterwards, before the
    // first tick.
    TutorialRig(std::vector<LevelSetup> setups, int current) {
        // Written before the game manager is added, and set on the component as well, so the
        // stored id and the live one agree.
        bb::Store::Current().SetInt("CurrentLevelID", current);
        auto* gm = bb::ActiveScene().CreateGameObject("GameManager")->AddComponent<GameManager>();
        for (const LevelSetup& s : setups) {
            levels.push_back(std::make_unique<LevelSO>());
            levels.back()->hasTutorial = s.hasTutorial;
            levels.back()->chickCount = s.chicks;
            levels.back()->eggCount = s.eggs;
            gm->gameLevel.push_back(levels.back().get());
        }
        gm->currentLevelId = current;
        // Created inactive, so the controller does not wake before its text, asset and channels
        // are set. Activate at the end lets it start.
        bb::GameObject* go = bb::ActiveScene().CreateGameObject("Tutorial", nullptr, false);
        controller = go->AddComponent<TutorialController>();
        text = go->AddComponent<bb::Text>();
        // A marker: as long as a test still reads it, the controller has not written a line.
        text->text = "designer text";
        controller->instructionText = text;
        controller->tutorial = &tutorial;
        controller->ShowTutPanel = &tutPanel;
        controller->ShowNormalPanel = &normalPanel;
        controller->OnTutorialInit = &tutInit;
        bb::Scene::Activate(*go);
    }
    // Runs frames up to `seconds` of game time since the first one.
    void RunTo(float seconds) {
        while (bb::Time::time() < seconds - 1e-4f) rt.Tick(1.f / 60.f);
    }
};

// The goal line of a level with chicks names just the chicks, so most calls can leave the eggs at
// 6.
TutorialRig::LevelSetup Level(bool hasTutorial, int chicks, int eggs = 6) {
    return {hasTutorial, chicks, eggs};
}

// The index is not checked against the lines, which lets a test ask for a line that does not
// exist.
ConversationBlock Block(std::vector<std::string> lines, int current = 0) {
    ConversationBlock b;
    b.tutorialInstructions = std::move(lines);
    b.currentIndex = current;
    return b;
}

TEST(TutorialControllerTest, OtherLevelsShowTheGoalLineAtOnceAndTheNormalPanelAfterASecond) {
    TutorialRig r({Level(false, 12)}, 0);
    r.rt.Tick(1.f / 60.f);
    // The two spaces before the number are part of the expected text.
    EXPECT_EQ(r.text->text, "Place all  12 chicks into the coop");
    EXPECT_EQ(TutorialController::_tutController.get(), r.controller);
    // 0.95 and 1.05 lie three frames on either side of the one second mark, so the call is pinned
    // down without depending on the exact frame.
    r.RunTo(0.95f);
    EXPECT_EQ(r.normalPanels.count(), 0);
    r.RunTo(1.05f);
    EXPECT_EQ(r.normalPanels.count(), 1);
    // Two more seconds show that the panel is called up once and not again.
    r.RunTo(3.f);
    EXPECT_EQ(r.normalPanels.count(), 1);
    EXPECT_EQ(r.tutPanels.count(), 0);
    EXPECT_EQ(r.inits.count(), 0);
}

TEST(TutorialControllerTest, ALevelWithoutChicksNamesItsEggsInstead) {
    TutorialRig r({Level(false, 0, 7)}, 0);
    r.rt.Tick(1.f / 60.f);
    // find gives npos when the words are absent. The text is streamed so that a failure shows what
    // was written.
    EXPECT_EQ(r.text->text.find("0 chicks"), std::string::npos) << r.text->text;
    EXPECT_NE(r.text->text.find("7 eggs"), std::string::npos) << r.text->text;
}

TEST(TutorialControllerTest, TutorialLevelsRaiseThePanelAtHalfASecondAndWriteTheLineAtOneAndAHalf) {
    TutorialRig r({Level(true, 3)}, 0);
    // The rig is already active here, but no frame has run yet, so the controller still finds the
    // block.
    r.tutorial.conversations = {Block({"Touch the eggs!", "Then the portal."})};
    r.RunTo(0.45f);
    EXPECT_EQ(r.tutPanels.count(), 0);
    // A level without a tutorial has its goal line after the first frame; here the marker is still
    // in place at 0.45 s.
    EXPECT_EQ(r.text->text, "designer text") << "the goal line is never written";
    r.RunTo(0.55f);
    EXPECT_EQ(r.tutPanels.count(), 1);
    r.RunTo(1.45f);
    EXPECT_EQ(r.inits.count(), 0);
    EXPECT_EQ(r.text->text, "designer text");
    r.RunTo(1.55f);
    EXPECT_EQ(r.text->text, "Touch the eggs!");
    // The init channel is raised along with the line, not with the panel a second earlier.
    EXPECT_EQ(r.inits.count(), 1);
    // By now the one second at which other levels call up the normal panel has passed.
    EXPECT_EQ(r.normalPanels.count(), 0);
}

TEST(TutorialControllerTest, TheBlockIsChosenByLevelIndexAndItsLineIsNeverAdvanced) {
    // Only the last level has a tutorial, so the block is picked by place among all levels (3) and
    // not among tutorial levels, which would give "zero". Within block 3, index 2 picks "third".
    TutorialRig r({Level(false, 1), Level(false, 1), Level(false, 1), Level(true, 2)}, 3);
    r.tutorial.conversations = {Block({"zero"}), Block({"one"}), Block({"two"}),
                                Block({"first", "second", "third"}, 2)};
    r.RunTo(1.6f);
    EXPECT_EQ(r.text->text, "third");
    r.controller->InitialiseConversations();  // a restart of the level shows the same line
    EXPECT_EQ(r.text->text, "third");
    // Showing the line twice leaves the index where the asset had it.
    EXPECT_EQ(r.tutorial.conversations[3].currentIndex, 2);
}

TEST(TutorialControllerTest, AMissingBlockOrLineIsLoggedAndTheScreenStaysUsable) {
    {
        TutorialRig r({Level(true, 4)}, 0);  // no conversations at all
        // 1.6 s is just past the moment at which the line would be written.
        r.RunTo(1.6f);
        EXPECT_EQ(r.tutPanels.count(), 1);
        EXPECT_EQ(r.inits.count(), 0);
        EXPECT_TRUE(r.log.Contains("0 conversations"));
        // With no block at all the goal line stands in. With a block whose index is out of range,
        // as in the second half, the text is left as it was.
        EXPECT_EQ(r.text->text, "Place all  4 chicks into the coop") << "the goal line instead";
    }
    {
        TutorialRig r({Level(true, 4)}, 0);
        // One line and index 5: the log names the line that was asked for.
        r.tutorial.conversations = {Block({"only"}, 5)};
        r.RunTo(1.6f);
        EXPECT_EQ(r.inits.count(), 0);
        EXPECT_EQ(r.text->text, "designer text");
        EXPECT_TRUE(r.log.Contains("no line 5"));
    }
}

}  // namespace

namespace {

// The play scene's start panel: the tutorial panel and line, or the goal panel and line.
TEST(PlaySceneInstructionTest, TutorialLevelsShowTheirLineAndOthersTheirGoal) {
    // The level doubles as the index into the conversations below, which matches how the
    // controller chooses its block.
    struct Case {
        int level;
        const char* header;  // the panel that comes up
        const char* hidden;
    };
    for (const Case& c :
         {Case{0, "TutorialHeader", "GoalHeader"}, Case{2, "GoalHeader", "TutorialHeader"}}) {
        // Adds the level number to the message of a failure inside the loop.
        SCOPED_TRACE(c.level);
        PlayScene s(c.level);
        bb::Transform* canvas = bb::FindGameObject("Canvas")->transform();
        // The box starts inactive and is still found, as the path is followed down from the canvas
        // transform.
        bb::GameObject* panel = canvas->Find("StartPanel/Instruction/Box")->gameObject();
        EXPECT_FALSE(panel->activeSelf());
        // Long enough for both kinds: the goal panel comes at one second, the tutorial line at one
        // and a half.
        s.Run(1.6f);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_TRUE(panel->transform()->Find(c.header)->gameObject()->activeSelf());
        EXPECT_FALSE(panel->transform()->Find(c.hidden)->gameObject()->activeSelf());
        const std::string line =
            panel->transform()->Find("Text")->gameObject()->GetComponent<bb::Text>()->text;
        // Reads the asset that the scene's own controller uses, so the expected line follows the
        // content and is not repeated here.
        const TutorialSO* tutorial = TutorialController::_tutController->tutorial;
        if (s.level().hasTutorial)
            EXPECT_EQ(
                line,
                tutorial->conversations[static_cast<size_t>(c.level)].tutorialInstructions[0]);
        else
            EXPECT_EQ(line, TutorialController::GoalLine(s.level()));
        // Without this, an empty line in the asset would equal an empty label and pass.
        EXPECT_FALSE(line.empty());
    }
}

}  // namespace
