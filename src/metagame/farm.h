// The farm screen and the level cards: progress read from the store, the farm's menu chicks.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

class LevelSO;
namespace bb {
class Button;
class RectTransform;
class Sprite;
class Text;
class TypeRegistry;
}  // namespace bb

// The farm: total stars and chicks over every level, one wandering chick per chick ever brought
// home, the one-time tutorial pop-up and the next level to play.
class FarmManager : public bb::Behaviour {
public:
    std::vector<bb::Vector3> wayPoints;  // spawn offsets of the chicks, relative to rect
    bb::Ref<bb::RectTransform> rect;     // the panel the chicks roam
    int numberOfChicks = 0;              // chicks placed by the scene; the chicks found are added
    bb::Ref<bb::Text> StarText, ChickText, NextLevelText;
    bb::Ref<bb::GameObject> TutPopup;
    bb::Ref<bb::RectTransform> t;  // logged by CheckSpawning

    void Start() override;
    // A spawn spot of the panel; a spot on a 2D collider is drawn again once.
    bb::Vector3 RandomPos();
    void LoadTut();
    void ClearTut();
    void SelectLevel();
    void CheckSpawning();
};

// One level card: locked, or open with its stars and chicks found; its play button selects it.
class Level : public bb::Behaviour {
public:
    int levelId = 0;
    bb::Ref<bb::Text> chicksFound;
    bb::Ref<bb::Text> levelText;  // optional
    bb::Ref<bb::GameObject> farm, stats, levelLocked, stars;
    bb::Ref<bb::Button> playButton;
    std::vector<bb::Vector3> wayPoints;

    void Start() override;
};

// A whole row of cards: child 4 of a card is its lock, children 1–3 its stars.
class LevelManager : public bb::Behaviour {
public:
    std::vector<bb::Ref<bb::GameObject>> LevelUi;
    std::vector<LevelSO*> gameLevel;
    bb::Sprite* yellowStar = nullptr;

    void Start() override;
    void SelectLevel(int levelId);
};

void RegisterFarm(bb::TypeRegistry& registry);
