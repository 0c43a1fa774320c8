// EnemyAiTutorial: the mother hen — patrols the field, chases and pecks the player, can be knocked
// out.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"
#include "platform/routines/routine.h"

class GameEvent;
namespace bb {
class NavAgent;
class ParticleEffect;
class Image;
class Sprite;
class Animator;
class TypeRegistry;
}  // namespace bb

// Decision step every frame while the level runs:
//   Waiting (level not started) → Patrolling ⇄ Chasing → Attacking → Cooldown (patrol ≥ 5 s)
//   → Patrolling …; Knocked out (DisableChicken) until a wake-up routine ends; Pursuit (the
//   controller's gameCompleted) chases the player every frame; Won stands still.
// The hen never hurts the player itself: the player's contact rules do, reading isDisabled.
class EnemyAiTutorial : public bb::Behaviour {
public:
    bb::Ref<bb::NavAgent> agent;
    bb::Ref<bb::Transform> player;
    bb::Ref<bb::Transform> coop;

private:
    bb::Ref<bb::ParticleEffect> dizzy;

public:
    bb::Ref<bb::Image> alertSytem;        // the mood icon
    std::vector<bb::Sprite*> moodImages;  // 0 calm, 1 alarmed, 2 knocked out
    bb::LayerMask whatIsGround = bb::LayerMask::Nothing();
    bb::LayerMask whatIsPlayer = bb::LayerMask::Nothing();
    bb::LayerMask whatIsCoop = bb::LayerMask::Nothing();
    float health = 0.f;
    bb::Vector3 walkPoint{0.f, 0.f, 0.f};

private:
    bool walkPointSet = false;
    float noticedAt_ = -1e9f;  // game time of the last notice

public:
    float walkPointRange = 0.f;  // kept from the level record; the search covers the whole field
    float cooldownTime = 0.f;    // game time at which the last attack burst ended
    bb::Ref<bb::Transform> currentTransform;  // the chase target: the player or an attack point
    bool isPlayerTarget = false;
    float timeBetweenAttacks = 0.f;

private:
    bool alreadyAttacked = false;
    bool startedAttack = false;
    bool canAttack = true;

public:
    float attackStartTime = 0.f;
    float sightRange = 0.f;
    float attackRange = 0.f;
    float coopRange = 0.f;
    bool playerInSightRange = false;
    bool playerInAttackRange = false;
    bool coopInRange = false;
    bb::Ref<bb::Animator> enemyAnimation;
    bb::Ref<bb::Animator> henCharacter;  // the clip-animation component; read by nothing
    bool isPatrolling = false;
    bool isChasing = false;
    GameEvent* OnNoticePlayer = nullptr;      // raised when a chase out of a patrol begins
    static constexpr float kNoticeGap = 3.f;  // seconds between two notices at least
    bool isAttacking = false;
    bool isDisabled = false;                     // knocked out; read by the player's contact rules
    std::vector<bb::Ref<bb::Image>> colorState;  // the state lights

    // Lifecycle.
    void Awake() override;
    void Start() override;
    void Update() override;

    // Steps of the decision.
    void Patroling();
    void SearchWalkPoint();
    void ChasePlayer();
    void AttackPlayer();
    void ChangeColorState();

    // Knock-out and wake-up.
    void DisableChicken();
    bb::Routine _StartEnable(float t);
    void EnableChicken();

    // Bound by designers.
    void EnterCoop();
    void TakeDamage(int damage);

    void ResetAttack();
    void DestroyEnemy();

private:
    void ShowMood(std::size_t index);
    void SetAnimatorBool(const char* name, bool value);
    void Sense();
};

void RegisterEnemyAiTutorial(bb::TypeRegistry& registry);
