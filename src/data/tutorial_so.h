// TutorialSO and ConversationBlock: the tutorial's lines, one conversation per level.
#pragma once

#include <string>
#include <vector>

#include "platform/core/data_asset.h"

namespace bb {
class TypeRegistry;
}

class GameEvent;
class SeasonsSO;

// One conversation: its lines in order and the line shown now. A plain record inside TutorialSO.
struct ConversationBlock {
    GameEvent* eventToBeTriggered = nullptr;
    bool randomiseText = true;
    int currentIndex = 0;  // the line the tutorial shows
    float probability = 1.f;
    std::vector<std::string> tutorialInstructions;

    // Moves to the next line. Returns true when that runs past the last line, which wraps
    // `currentIndex` back to the first.
    bool TrackIndex();
};

class TutorialSO : public bb::DataAsset {
public:
    std::vector<ConversationBlock> conversations;  // one per level, indexed by the level id
    bool isTutorialFinshed = false;
    // Where the conversations come from: each level of the list keeps its own block.
    SeasonsSO* seasons = nullptr;

    // With `seasons` set, `conversations` become the levels' blocks in level order.
    void OnLoaded() override;
};

// Registers ConversationBlock and TutorialSO.
void RegisterTutorialSO(bb::TypeRegistry& registry);
