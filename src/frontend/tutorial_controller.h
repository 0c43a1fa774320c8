// TutorialController: at the start of a level, the tutorial line or the goal line, on a timeline.
#pragma once

#include <string>

#include "platform/core/component.h"

class GameEvent;
class LevelSO;
class TutorialSO;
namespace bb {
class Text;
class TypeRegistry;
}  // namespace bb

// A level with a tutorial raises ShowTutPanel after 0.5 s and writes its conversation's current
// line (the block of the level's index) after 1.5 s; any other level writes its goal line at once
// and raises ShowNormalPanel after 1 s. The line index is never advanced.
class TutorialController : public bb::Behaviour {
public:
    static bb::Ref<TutorialController> _tutController;

    TutorialSO* tutorial = nullptr;
    bb::Ref<bb::Text> instructionText;
    std::string gameInst;
    GameEvent* OnTutorialInit = nullptr;
    GameEvent* ShowTutPanel = nullptr;
    GameEvent* ShowNormalPanel = nullptr;
    bool tutorialStarted = false;

    void Awake() override;
    void Start() override;
    void InitialiseConversations();
    void ShowNormalInstruction();

    // What a level asks of the player, in one line: how many chicks go into the coop, or, in a
    // level without chicks, what else wins it.
    static std::string GoalLine(const LevelSO& level);
};

void RegisterTutorialController(bb::TypeRegistry& registry);
