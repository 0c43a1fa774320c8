// ChickAI: a chick in a level — wanders the field, runs to the mother hen, freezes by the player.
#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

namespace bb {
class NavAgent;
class Animator;
class TypeRegistry;
}  // namespace bb

class ChickAI : public bb::Behaviour {
public:
    bb::Ref<bb::NavAgent> agent;
    bb::Ref<bb::Transform> player;
    bb::Ref<bb::Transform> enemy;  // the hen the chick runs to; empty in a level without one
    bb::LayerMask whatIsGround = bb::LayerMask::Nothing();
    bb::LayerMask whatIsPlayer = bb::LayerMask::Nothing();
    bb::LayerMask whatIsEnemy = bb::LayerMask::Nothing();
    float health = 0.f;
    // Wandering.
    bb::Vector3 walkPoint{0.f, 0.f, 0.f};
    float walkPointRange = 0.f;
    // Freezing.
    float timeBetweenAttacks = 0.f;
    // Senses.
    float sightRange = 0.f;
    float attackRange = 0.f;
    bool playerInSightRange = false;
    bool playerInAttackRange = false;
    bb::Ref<bb::Animator> chickAnimation;  // bool "chase" while running

    // The play area: wander targets beyond these world coordinates are put one unit inside.
    static constexpr float kMinX = -7.f, kMaxX = 28.f;
    static constexpr float kMinZ = -27.f, kMaxZ = 28.f;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Steps of the decision.
    void Patroling();
    void SearchWalkPoint();
    void RunAway();
    void ResetChick();
    void ResetAttack();
    void TakeDamage(int damage);
    void DestroyEnemy();

    bool hasWalkPoint() const { return walkPointSet; }
    bool isFreezeLatched() const { return alreadyAttacked; }

private:
    // Whether the chick's surface path reaches the point (true when there is no surface to ask).
    bool CanWalkTo(const bb::Vector3& point) const;

    bool walkPointSet = false;     // a wander target is chosen and stands on ground
    bool alreadyAttacked = false;  // the freeze reaction fired; its reset is pending
};

void RegisterChickAI(bb::TypeRegistry& registry);
