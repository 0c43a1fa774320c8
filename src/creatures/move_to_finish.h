// MoveToFinish: once the level is won, walks the hen straight home to "HenLocation" and removes it.
#pragma once

#include "platform/core/component.h"
#include "platform/physics/contact_listener.h"

class EnemyAiTutorial;
namespace bb {
class Collider;
class Transform;
class TypeRegistry;
}  // namespace bb

// Sits beside the hen's EnemyAiTutorial. Inactive until the level controller's gameWon; then,
// every frame, it switches the hen's decision step off and steps the hen 0.08 units (a fixed step
// per frame) towards its home, removing it within 2.0 units of it or when it touches the coop.
class MoveToFinish : public bb::Behaviour, public bb::ContactListener {
public:
    bb::Ref<EnemyAiTutorial> thisEnemy;
    bb::Ref<bb::Transform> henLocation;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(bb::Collider& other) override;
};

void RegisterMoveToFinish(bb::TypeRegistry& registry);
