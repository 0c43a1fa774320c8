/*
 * Builds a level's instruction line from its chick count, and describes LevelSO's fields and its
 * two operations to the type registry under string names. The line is kept in a field rather than
 * made on demand, so it is a snapshot: after chickCount changes, the old number stays until
 * SendInstructions runs again.
 */
#include "data/level_so.h"

#include "platform/content/template.h"
#include "platform/content/texture.h"
#include "platform/reflect/type_registry.h"

void LevelSO::SendInstructions() {
    // Replaces any text already in levelInstructions. A chickCount of 12 gives "Place all  12
    // chicks into the coop", with both spaces after "all".
    levelInstructions = "Place all  " + std::to_string(chickCount) + " chicks into the coop";
}

void LevelSO::UnlockLevel() {}

void RegisterLevelSO(bb::TypeRegistry& registry) {
    // The strings are separate from the C++ names, so renaming a member leaves its registered name
    // as it was.
    registry.Class<LevelSO, bb::DataAsset>("LevelSO")
        .Field("map", &LevelSO::map)
        .Field("topLayer", &LevelSO::topLayer)
        .Field("henCount", &LevelSO::henCount)
        .Field("henSpeed", &LevelSO::henSpeed)
        .Field("henSightRange", &LevelSO::henSightRange)
        .Field("henWalkPointRange", &LevelSO::henWalkPointRange)
        .Field("eggCount", &LevelSO::eggCount)
        .Field("chickCount", &LevelSO::chickCount)
        .Field("chickSpeed", &LevelSO::chickSpeed)
        .Field("chickSightRange", &LevelSO::chickSightRange)
        .Field("chickWalkpointRange", &LevelSO::chickWalkpointRange)
        .Field("speedCounter", &LevelSO::speedCounter)
        .Field("speedTimer", &LevelSO::speedTimer)
        .Field("mysteryCounter", &LevelSO::mysteryCounter)
        .Field("displayTimer", &LevelSO::displayTimer)
        .Field("numberofCoins", &LevelSO::numberofCoins)
        .Field("levelTime", &LevelSO::levelTime)
        .Field("doesLevelHaveTimer", &LevelSO::doesLevelHaveTimer)
        .Field("hasTutorial", &LevelSO::hasTutorial)
        .Field("levelTemplate", &LevelSO::levelTemplate)
        .Field("levelPosition", &LevelSO::levelPosition)
        .Field("scoreToReach", &LevelSO::scoreToReach)
        .Field("levelInstructions", &LevelSO::levelInstructions)
        .Field("totalStars", &LevelSO::totalStars)
        .Field("isUnlocked", &LevelSO::isUnlocked)
        .Field("tutorial", &LevelSO::tutorial)
        .Operation("SendInstructions", &LevelSO::SendInstructions)
        .Operation("UnlockLevel", &LevelSO::UnlockLevel);
}
