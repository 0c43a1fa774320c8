// LevelSO: one level's layout, creatures, timers and progress, as the designers set it.
#pragma once

#include <string>

#include "data/tutorial_so.h"
#include "platform/core/data_asset.h"
#include "platform/core/math.h"

namespace bb {
class TypeRegistry;
class Texture;
class Template;
}  // namespace bb

class LevelSO : public bb::DataAsset {
public:
    bb::Texture* map = nullptr;  // colour map of the layout; each pixel may stand for a template
    bb::Texture* topLayer = nullptr;  // optional second layout, scanned after `map`
    int henCount = 0;
    float henSpeed = 0.f;
    float henSightRange = 0.f;
    float henWalkPointRange = 0.f;
    int eggCount = 0;    // recounted when the level is built
    int chickCount = 0;  // recounted when the level is built and on the level-select screen
    float chickSpeed = 0.f;
    float chickSightRange = 0.f;
    float chickWalkpointRange = 0.f;
    float speedCounter = 0.f;
    int speedTimer = 0;  // seconds the field spawner's egg routine waits
    float mysteryCounter = 0.f;
    int displayTimer = 0;   // seconds the field spawner's box routine waits
    int numberofCoins = 0;  // coins of a ring crate; spin divisor of a scatter crate
    float levelTime = 0.f;  // seconds of the countdown
    bool doesLevelHaveTimer = false;
    bool hasTutorial = false;
    bb::Template* levelTemplate = nullptr;  // scenery placed by the level controller
    bb::Vector3 levelPosition{0.f, 0.f, 0.f};
    int scoreToReach = 0;
    std::string levelInstructions;
    int totalStars = 0;  // best stars, 0-3
    bool isUnlocked = false;
    ConversationBlock tutorial;  // the level's tutorial lines (gathered into TutorialSO)

    // levelInstructions = "Place all  " + chickCount + " chicks into the coop".
    void SendInstructions();
    // Kept for the response lists that name it; it changes nothing.
    void UnlockLevel();
};

void RegisterLevelSO(bb::TypeRegistry& registry);
