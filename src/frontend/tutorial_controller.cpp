/*
 * Picks the instruction for the current level and announces its panel through event channels.
 * Start branches on hasTutorial: one path schedules the panel event and then the conversation
 * line, the other writes the goal line and schedules its own panel event. The level and its id
 * come from the GameManager instance, so that has to be set before Start runs. Channels and the
 * text widget are optional, and an unset one is skipped.
 */
#include "frontend/tutorial_controller.h"

#include <string>

#include "data/level_so.h"
#include "data/tutorial_so.h"
#include "events/game_event.h"
#include "level/game_manager.h"
#include "platform/core/log.h"
#include "platform/reflect/type_registry.h"
#include "platform/routines/timer_service.h"
#include "platform/ui/text.h"

// Holds the controller whose Awake ran last.
bb::Ref<TutorialController> TutorialController::_tutController;

namespace {
// Both tutorial timers are started together in Start, so the line follows the panel event by 1 s.
constexpr float kTutPanelDelay = 0.5f;
constexpr float kTutLineDelay = 1.5f;
constexpr float kNormalPanelDelay = 1.f;

void Raise(GameEvent* channel) {
    if (channel)
        channel->Raise();
}

LevelSO* CurrentLevel() {
    GameManager* gm = GameManager::instance.get();
    return gm ? gm->CurrentLevel() : nullptr;
}
}  // namespace

// Chicks take priority, and such a line mentions neither eggs nor time. With no chicks, 5 eggs,
// the coop in use and a timer of 45.9, it reads "Collect all 5 eggs, fill the coop and reach the
// portal within 45 s", as the cast drops the fraction.
std::string TutorialController::GoalLine(const LevelSO& level) {
    if (level.chickCount > 0)
        return "Place all  " + std::to_string(level.chickCount) + " chicks into the coop";
    const GameManager* gm = GameManager::instance.get();
    const bool coop = gm && gm->useCoop;
    std::string line = "Collect all " + std::to_string(level.eggCount) + " eggs";
    line += coop ? ", fill the coop and reach the portal" : " and reach the portal";
    if (level.doesLevelHaveTimer && level.levelTime > 0.f)
        line += " within " + std::to_string(static_cast<int>(level.levelTime)) + " s";
    return line;
}

void TutorialController::Awake() {
    _tutController = this;
}

void TutorialController::Start() {
    LevelSO* level = CurrentLevel();
    if (!level) {
        bb::Log::Warning("TutorialController: no current level; no instruction is shown");
        return;
    }
    if (!level->hasTutorial) {
        ShowNormalInstruction();
        return;
    }
    // The callbacks hold a Ref and test it, so a timer that fires after the controller is gone
    // does nothing.
    bb::Ref<TutorialController> self(this);
    bb::Timers::After(kTutPanelDelay, [self] {
        if (self)
            Raise(self->ShowTutPanel);
    });
    bb::Timers::After(kTutLineDelay, [self] {
        if (self)
            self->InitialiseConversations();
    });
}

void TutorialController::InitialiseConversations() {
    const GameManager* gm = GameManager::instance.get();
    // Without a GameManager the id is -1, and without a tutorial asset the block count is 0;
    // either way the range check below fails. With 3 blocks, ids 0 to 2 pass.
    const int id = gm ? gm->currentLevelId : -1;
    const int blocks = tutorial ? static_cast<int>(tutorial->conversations.size()) : 0;
    if (id < 0 || id >= blocks) {
        bb::Log::Error("TutorialController: level " + std::to_string(id) +
                       " has a tutorial but the tutorial asset has " + std::to_string(blocks) +
                       " conversations; showing the goal line");
        // The goal line stands in for the missing conversation, and OnTutorialInit is not raised
        // on this path.
        if (LevelSO* level = CurrentLevel(); level && instructionText)
            instructionText->SetText(GoalLine(*level));
        return;
    }
    const ConversationBlock& block = tutorial->conversations[static_cast<size_t>(id)];
    const int lines = static_cast<int>(block.tutorialInstructions.size());
    // A block without lines fails here for every index. The text then stays as it was and
    // OnTutorialInit is not raised.
    if (block.currentIndex < 0 || block.currentIndex >= lines) {
        bb::Log::Error("TutorialController: conversation " + std::to_string(id) + " has no line " +
                       std::to_string(block.currentIndex) + " (it has " + std::to_string(lines) +
                       ")");
        return;
    }
    if (instructionText)
        instructionText->SetText(
            block.tutorialInstructions[static_cast<size_t>(block.currentIndex)]);
    // Raised once a valid line was found, even if there is no widget to show it.
    Raise(OnTutorialInit);
}

void TutorialController::ShowNormalInstruction() {
    if (LevelSO* level = CurrentLevel(); level && instructionText)
        instructionText->SetText(GoalLine(*level));
    // The panel event is scheduled whether or not a goal line could be written.
    bb::Ref<TutorialController> self(this);
    bb::Timers::After(kNormalPanelDelay, [self] {
        if (self)
            Raise(self->ShowNormalPanel);
    });
}

void RegisterTutorialController(bb::TypeRegistry& r) {
    r.Class<TutorialController, bb::Behaviour>("TutorialController")
        .Field("tutorial", &TutorialController::tutorial)
        .Field("instructionText", &TutorialController::instructionText)
        .Field("gameInst", &TutorialController::gameInst)
        .Field("OnTutorialInit", &TutorialController::OnTutorialInit)
        .Field("ShowTutPanel", &TutorialController::ShowTutPanel)
        .Field("ShowNormalPanel", &TutorialController::ShowNormalPanel)
        .Field("tutorialStarted", &TutorialController::tutorialStarted)
        .Operation("InitialiseConversations", &TutorialController::InitialiseConversations)
        .Operation("ShowNormalInstruction", &TutorialController::ShowNormalInstruction);
}
