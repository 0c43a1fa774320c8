// ItemHandle: the mystery box — shuffles the item pictures, then drops the item shown last.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/routines/routine.h"

class GameEvent;
namespace bb {
class Sprite;
class Template;
class TypeRegistry;
}  // namespace bb

// Opened by the player's touch (GiveItem): the box hides its model and turns its collider off, so
// it opens once; the picture panel appears 1 s later while seven shuffle passes (each two pauses
// of TimeBtwnShuffle) flip through mysteryImages; the item whose picture was shown last is
// placed at spawnPoint, and the panel goes away 1 s after that. The box stays, spent.
class ItemHandle : public bb::Behaviour {
public:
    bool shuffleSprite = false;
    float TimeBtwnShuffle = 0.f;  // seconds between two steps of the shuffle
    std::vector<bb::Sprite*> AllItemGraphics;
    int mysteryNumber = 0;
    GameEvent* MysteryOff = nullptr;
    bool canShuffle = false;
    int currentNumber = 0;                // index of the item the box will give
    bb::Vector3 spawnPoint{0.f};          // where the player stood on the box's first frame
    bb::Ref<bb::GameObject> rendererObj;  // the box's model
    bb::Ref<bb::GameObject> mysteryPictureObject;  // carries the Image showing the pictures
    bb::Ref<bb::GameObject> container;             // the picture panel
    std::vector<bb::Template*> mysteryBoxItems;    // what the box can give
    std::vector<bb::Sprite*> mysteryImages;        // their pictures, index for index

    void Start() override;
    void GiveItem();
    bb::Routine _GiveItem();
    // Seven passes: draw a picture, pause, show it, pause, take its item as the one to give.
    bb::Routine ShuffleImages();

private:
    int DrawPicture() const;
    void ShowPicture(int index);
};

void RegisterItemHandle(bb::TypeRegistry& registry);
