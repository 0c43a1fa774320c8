#include "data/tutorial_so.h"

bool ConversationBlock::TrackIndex() {
    ++currentIndex;
    if (currentIndex < static_cast<int>(tutorialInstructions.size())) {
        return false;
    }
    currentIndex = 0;
    return true;
}
