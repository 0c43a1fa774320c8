#include "creatures/enemy_ai_tutorial.h"

#include "data/level_so.h"
#include "data/player_so.h"
#include "events/game_event.h"
#include "level/game_manager.h"
#include "level/level_generator.h"
#include "platform/animation/animator.h"
#include "platform/animation/particle_effect.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/type_registry.h"
#include "platform/routines/timer_service.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "player/player_controller.h"

namespace {

constexpr float kArrivedDistance = 1.f;   // a patrol point or an attack point counts as reached
constexpr float kBurstLength = 0.5f;      // seconds an attack burst lasts
constexpr float kCooldownLength = 5.f;    // seconds of patrol after a burst
constexpr float kWalkPointRay = 2.f;      // how far below a patrol point the ground may lie
constexpr float kNearSurface = 0.5f;      // how far from the walkable surface a target may lie
constexpr float kLongestKnockOut = 10.f;  // the hen always wakes within this many seconds
constexpr float kAttackPointChance = 0.4f;
constexpr float kCoopSightRange = 100.f;
constexpr float kDestroyDelay = 0.5f;

GameManager* Level() {
    return GameManager::instance.get();
}
PlayerController* User() {
    return PlayerController::userPlayer.get();
}

// Whether a point lies where the walkable surface is cut away round a fence or a rock, so that
// the hen could never come within a unit of it (and would stand at the edge for good). False
// while no surface is built.
bool OffTheWalkableSurface(const bb::Vector3& point) {
    bb::NavigationSystem* navigation = bb::Runtime::Current().GetSystem<bb::NavigationSystem>();
    bb::Vector3 onSurface;
    return navigation && navigation->hasNavMesh() &&
           !navigation->SamplePosition(point, kNearSurface, onSurface);
}

}  // namespace

// ---- Lifecycle ------------------------------------------------------------------------------

void EnemyAiTutorial::Awake() {
    bb::GameObject* p = bb::FindGameObject("Player");
    player = p ? p->transform() : nullptr;
    agent = GetComponent<bb::NavAgent>();
    ShowMood(0);
}

void EnemyAiTutorial::Start() {
    GameManager* gm = Level();
    if (LevelSO* level = gm ? gm->CurrentLevel() : nullptr) {
        if (agent)
            agent->speed = level->henSpeed;
        sightRange = level->henSightRange;
        walkPointRange = level->henWalkPointRange;
    }
    dizzy = GetComponentInChildren<bb::ParticleEffect>(true);
}

void EnemyAiTutorial::Update() {
    GameManager* gm = Level();
    if (!gm)
        return;
    if (gm->gameWon) {
        if (agent)
            agent->speed = 0.f;
        SetAnimatorBool("isDisabled", true);
    }
    if (!gm->hasGamestarted)
        return;
    Sense();
    if (gm->gameCompleted) {
        // Pursuit: once the portal is open the hen follows the player whatever else holds.
        ChasePlayer();
        return;
    }
    // Each test sees what the one before it changed: a patrol step that ends the cooldown lets
    // a chase or an attack start in the same frame.
    if ((!playerInSightRange && !playerInAttackRange && !isDisabled) || !canAttack)
        Patroling();
    if (playerInSightRange && !playerInAttackRange && canAttack && !isDisabled)
        ChasePlayer();
    if (playerInAttackRange && playerInSightRange && canAttack && !isDisabled)
        AttackPlayer();
    ChangeColorState();
}

void EnemyAiTutorial::Sense() {
    const bb::Vector3 here = transform()->position();
    playerInSightRange = bb::Physics::CheckSphere(here, sightRange, whatIsPlayer);
    playerInAttackRange = bb::Physics::CheckSphere(here, attackRange, whatIsPlayer);
    coopInRange = bb::Physics::CheckSphere(here, coopRange, whatIsCoop);
}

// ---- Steps of the decision --------------------------------------------------------------------

void EnemyAiTutorial::Patroling() {
    ShowMood(0);
    isAttacking = false;
    isPatrolling = true;
    isChasing = false;
    if (!walkPointSet)
        SearchWalkPoint();
    if (walkPointSet && agent)
        agent->SetDestination(walkPoint);
    SetAnimatorBool("chase", false);
    if (bb::Distance(transform()->position(), walkPoint) < kArrivedDistance)
        walkPointSet = false;
    if (bb::Time::time() - cooldownTime > kCooldownLength)
        canAttack = true;
}

void EnemyAiTutorial::SearchWalkPoint() {
    // Anywhere on the field the level builder laid out.
    LevelGenerator* field = LevelGenerator::instance.get();
    const float b = field ? field->b : 0.f;
    const float l = field ? field->l : 0.f;
    const float x = bb::Random::Range(1.f, b);
    const float z = bb::Random::Range(1.f, l);
    walkPoint = bb::Vector3(x, transform()->position().y, z);
    if (!bb::Physics::Raycast(walkPoint, -transform()->up(), kWalkPointRay, whatIsGround))
        return;
    // The ground runs on under fences and rocks; a point there counts as off the ground and is
    // drawn again.
    if (OffTheWalkableSurface(walkPoint))
        return;
    walkPointSet = true;
}

void EnemyAiTutorial::ChasePlayer() {
    PlayerController* user = User();
    if (user && user->isHidden) {
        Patroling();
        return;
    }
    if (!isChasing) {
        // A new chase: now and then the hen runs for a point beside the player first.
        currentTransform = player;
        if (bb::Random::value() < kAttackPointChance && user && !user->attackPoints.empty()) {
            const int count = static_cast<int>(user->attackPoints.size());
            const bb::Ref<bb::Transform>& point =
                user->attackPoints[static_cast<std::size_t>(bb::Random::Range(0, count))];
            if (point)
                currentTransform = point;
        }
    }
    // The hen has seen the farmer: a squawk when a chase starts out of a patrol (not when it
    // runs on after a peck), and not again within a few seconds of the last.
    const float now = bb::Time::time();
    if (!isChasing && !isAttacking && now - noticedAt_ >= kNoticeGap) {
        noticedAt_ = now;
        if (OnNoticePlayer)
            OnNoticePlayer->Raise();
    }
    isChasing = true;
    ShowMood(1);
    isAttacking = false;
    isPatrolling = false;
    // An attack point inside a fence or rock cell (the player stands beside one) could never be
    // reached within a unit: the hen goes for the player instead.
    if (currentTransform && currentTransform != player &&
        OffTheWalkableSurface(currentTransform->position()))
        currentTransform = player;
    if (agent && currentTransform)
        agent->SetDestination(currentTransform->position());
    SetAnimatorBool("chase", true);
    if (currentTransform &&
        bb::Distance(transform()->position(), currentTransform->position()) < kArrivedDistance)
        currentTransform = player;
}

void EnemyAiTutorial::AttackPlayer() {
    PlayerController* user = User();
    if (user && user->isHidden) {
        Patroling();
        return;
    }
    isAttacking = true;
    isPatrolling = false;
    isChasing = false;
    const float now = bb::Time::time();
    if (!startedAttack) {
        attackStartTime = now;
        startedAttack = true;
    }
    if (agent)
        agent->SetDestination(transform()->position());
    if (player)
        transform()->LookAt(player->position());
    ShowMood(1);
    if (!alreadyAttacked) {
        alreadyAttacked = true;
        SetAnimatorBool("chase", false);
        SetAnimatorBool("attack", true);
        bb::Ref<EnemyAiTutorial> self(this);
        bb::Timers::After(timeBetweenAttacks, [self] {
            if (self)
                self->ResetAttack();
        });
    }
    if (now - attackStartTime > kBurstLength) {
        startedAttack = false;
        canAttack = false;
        cooldownTime = now;
    }
}

void EnemyAiTutorial::ChangeColorState() {
    for (const bb::Ref<bb::Image>& light : colorState) {
        if (!light)
            continue;
        if (isPatrolling)
            light->gameObject()->SetActive(false);
        if (isChasing)
            light->gameObject()->SetActive(true);
        if (isAttacking) {
            light->gameObject()->SetActive(true);
            light->color = bb::Color{1.f, 0.f, 0.f, 1.f};
        }
    }
}

// ---- Knock-out and wake-up --------------------------------------------------------------------

void EnemyAiTutorial::DisableChicken() {
    ShowMood(2);
    isDisabled = true;
    if (dizzy)
        dizzy->Play();
    SetAnimatorBool("isDisabled", true);
    // Two wake-ups: the pan's time and a fixed longest one; whichever ends first wakes the hen.
    PlayerController* user = User();
    if (user && user->player)
        StartRoutine(_StartEnable(user->player->fryingPanBoostTime));
    StartRoutine(_StartEnable(kLongestKnockOut));
    if (auto* box = GetComponent<bb::BoxCollider>())
        box->SetEnabled(false);
}

bb::Routine EnemyAiTutorial::_StartEnable(float t) {
    co_await bb::WaitForSeconds{t};
    EnableChicken();
}

void EnemyAiTutorial::EnableChicken() {
    isDisabled = false;
    if (auto* box = GetComponent<bb::BoxCollider>())
        box->SetEnabled(true);
    if (dizzy)
        dizzy->Stop();
    SetAnimatorBool("isDisabled", false);
    ShowMood(0);
}

// ---- Bound by designers -----------------------------------------------------------------------

void EnemyAiTutorial::EnterCoop() {
    if (agent && coop)
        agent->SetDestination(coop->position());
    sightRange = kCoopSightRange;
    SetAnimatorBool("chase", true);
    bb::Log::Info("Going to coop");
    if (coopInRange)
        bb::Destroy(gameObject());
}

void EnemyAiTutorial::TakeDamage(int damage) {
    health -= static_cast<float>(damage);
    if (health <= 0.f) {
        bb::Ref<EnemyAiTutorial> self(this);
        bb::Timers::After(kDestroyDelay, [self] {
            if (self)
                self->DestroyEnemy();
        });
    }
}

void EnemyAiTutorial::ResetAttack() {
    alreadyAttacked = false;
}

void EnemyAiTutorial::DestroyEnemy() {
    bb::Destroy(gameObject());
}

// ---- Helpers ----------------------------------------------------------------------------------

void EnemyAiTutorial::ShowMood(std::size_t index) {
    // A mood list shorter than the three moods leaves the icon as it is.
    if (alertSytem && index < moodImages.size())
        alertSytem->SetSprite(moodImages[index]);
}

void EnemyAiTutorial::SetAnimatorBool(const char* name, bool value) {
    if (enemyAnimation)
        enemyAnimation->SetBool(name, value);
}

void RegisterEnemyAiTutorial(bb::TypeRegistry& r) {
    r.Class<EnemyAiTutorial, bb::Behaviour>("EnemyAiTutorial")
        .Field("agent", &EnemyAiTutorial::agent)
        .Field("player", &EnemyAiTutorial::player)
        .Field("coop", &EnemyAiTutorial::coop)
        .Field("alertSytem", &EnemyAiTutorial::alertSytem)
        .Field("moodImages", &EnemyAiTutorial::moodImages)
        .Field("whatIsGround", &EnemyAiTutorial::whatIsGround)
        .Field("whatIsPlayer", &EnemyAiTutorial::whatIsPlayer)
        .Field("whatIsCoop", &EnemyAiTutorial::whatIsCoop)
        .Field("health", &EnemyAiTutorial::health)
        .Field("walkPoint", &EnemyAiTutorial::walkPoint)
        .Field("walkPointRange", &EnemyAiTutorial::walkPointRange)
        .Field("cooldownTime", &EnemyAiTutorial::cooldownTime)
        .Field("currentTransform", &EnemyAiTutorial::currentTransform)
        .Field("isPlayerTarget", &EnemyAiTutorial::isPlayerTarget)
        .Field("timeBetweenAttacks", &EnemyAiTutorial::timeBetweenAttacks)
        .Field("attackStartTime", &EnemyAiTutorial::attackStartTime)
        .Field("sightRange", &EnemyAiTutorial::sightRange)
        .Field("attackRange", &EnemyAiTutorial::attackRange)
        .Field("coopRange", &EnemyAiTutorial::coopRange)
        .Field("playerInSightRange", &EnemyAiTutorial::playerInSightRange)
        .Field("playerInAttackRange", &EnemyAiTutorial::playerInAttackRange)
        .Field("coopInRange", &EnemyAiTutorial::coopInRange)
        .Field("enemyAnimation", &EnemyAiTutorial::enemyAnimation)
        .Field("henCharacter", &EnemyAiTutorial::henCharacter)
        .Field("isPatrolling", &EnemyAiTutorial::isPatrolling)
        .Field("isChasing", &EnemyAiTutorial::isChasing)
        .Field("OnNoticePlayer", &EnemyAiTutorial::OnNoticePlayer)
        .Field("isAttacking", &EnemyAiTutorial::isAttacking)
        .Field("isDisabled", &EnemyAiTutorial::isDisabled)
        .Field("colorState", &EnemyAiTutorial::colorState)
        .Operation("Patroling", &EnemyAiTutorial::Patroling)
        .Operation("SearchWalkPoint", &EnemyAiTutorial::SearchWalkPoint)
        .Operation("ChasePlayer", &EnemyAiTutorial::ChasePlayer)
        .Operation("AttackPlayer", &EnemyAiTutorial::AttackPlayer)
        .Operation("ChangeColorState", &EnemyAiTutorial::ChangeColorState)
        .Operation("DisableChicken", &EnemyAiTutorial::DisableChicken)
        .Operation("EnableChicken", &EnemyAiTutorial::EnableChicken)
        .Operation("EnterCoop", &EnemyAiTutorial::EnterCoop)
        .Operation("ResetAttack", &EnemyAiTutorial::ResetAttack)
        .Operation("TakeDamage", &EnemyAiTutorial::TakeDamage)
        .Operation("DestroyEnemy", &EnemyAiTutorial::DestroyEnemy);
}
