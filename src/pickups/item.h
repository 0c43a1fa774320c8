// Item: a power-up pick-up that rides along x with whatever it lay on; ItemBoostFunction: empty.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/routines/routine.h"

class CollectibleSO;
namespace bb {
class Collider;
class TypeRegistry;
}  // namespace bb

// On its first frame the item looks for colliders around its spot (at a fixed height of 1.5);
// the first one found is its carrier, and from then on the item moves along x exactly as far as
// the carrier does, frame by frame. A carrier that is destroyed leaves the item where it is.
class Item : public bb::Behaviour {
public:
    enum class ItemType { Speed = 0, Shield = 1, FryingPan = 2, Vacuum = 3 };

    CollectibleSO* collectible = nullptr;  // its timer is the lifetime Countdown waits
    float deviation = 0.f;                 // how far the carrier moved along x since last frame
    float initialX = 0.f;                  // the carrier's x as last seen
    std::vector<bb::Ref<bb::Collider>> intersecting;  // found on the first frame; [0] the carrier
    ItemType itemType = ItemType::Speed;

    void Start() override;
    void Update() override;
    // Waits collectible.timer seconds, then removes the item.
    bb::Routine Countdown();
};

// Kept for the pick-ups that list it; it has no effect.
class ItemBoostFunction : public bb::Behaviour {};

void RegisterItem(bb::TypeRegistry& registry);
