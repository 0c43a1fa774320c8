/*
 * Steps through a conversation's lines and rebuilds the conversation list from the levels, so that
 * a level id picks that level's block. Without a season list, the conversations already there
 * stay.
 */
#include "data/tutorial_so.h"

#include "data/level_so.h"
#include "data/seasons_so.h"
#include "events/game_event.h"
#include "platform/reflect/type_registry.h"

bool ConversationBlock::TrackIndex() {
    // With three lines, index 0 moves to 1 and then 2, returning false; the next call reaches 3,
    // wraps to 0 and returns true. An empty list returns true at once.
    ++currentIndex;
    if (currentIndex < static_cast<int>(tutorialInstructions.size())) {
        return false;
    }
    currentIndex = 0;
    return true;
}

void TutorialSO::OnLoaded() {
    if (!seasons)
        return;
    conversations.clear();
    // A null level still adds an empty block, so later conversations keep their level ids.
    for (LevelSO* level : seasons->Levels())
        conversations.push_back(level ? level->tutorial : ConversationBlock{});
}

void RegisterTutorialSO(bb::TypeRegistry& registry) {
    registry.Record<ConversationBlock>("ConversationBlock")
        .Field("eventToBeTriggered", &ConversationBlock::eventToBeTriggered)
        .Field("randomiseText", &ConversationBlock::randomiseText)
        .Field("currentIndex", &ConversationBlock::currentIndex)
        .Field("probability", &ConversationBlock::probability)
        .Field("tutorialInstructions", &ConversationBlock::tutorialInstructions)
        .Operation("TrackIndex", &ConversationBlock::TrackIndex);
    registry.Class<TutorialSO, bb::DataAsset>("TutorialSO")
        .Field("conversations", &TutorialSO::conversations)
        .Field("isTutorialFinshed", &TutorialSO::isTutorialFinshed)
        .Field("seasons", &TutorialSO::seasons);
}
