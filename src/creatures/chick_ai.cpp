#include "creatures/chick_ai.h"

#include "data/level_so.h"
#include "level/game_manager.h"
#include "platform/animation/animator.h"
#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_world.h"
#include "platform/reflect/type_registry.h"
#include "platform/routines/timer_service.h"

namespace {
constexpr float kArrived = 1.f;     // a wander target this close counts as reached
constexpr float kGroundRay = 2.f;   // how far below a wander target ground must be
constexpr float kReachable = 0.5f;  // how near to a target the path to it must end
}  // namespace

void ChickAI::Awake() {
    if (bb::GameObject* p = bb::FindGameObject("Player"))
        player = p->transform();
    agent = GetComponent<bb::NavAgent>();
}

void ChickAI::Start() {
    GameManager* gm = GameManager::instance.get();
    LevelSO* level = gm ? gm->CurrentLevel() : nullptr;
    if (!level)
        return;
    if (level->henCount > 0)
        if (bb::GameObject* hen = bb::FindWithTag("Enemy"))
            enemy = hen->transform();
    if (agent)
        agent->speed = level->chickSpeed;
    sightRange = level->chickSightRange;
    walkPointRange = level->chickWalkpointRange;
}

void ChickAI::Update() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !gm->hasGamestarted)
        return;

    const bb::Vector3 here = transform()->position();
    playerInSightRange = bb::Physics::CheckSphere(here, sightRange, whatIsPlayer);
    playerInAttackRange = bb::Physics::CheckSphere(here, attackRange, whatIsPlayer);

    // Running to the hen and facing her both need a hen; a chick without one (a level with no
    // hen, or a hen gone from the scene) keeps wandering whatever the player does.
    const bool hasHen = static_cast<bool>(enemy);
    if (!playerInSightRange && !playerInAttackRange) {
        Patroling();
    } else if (playerInSightRange && !playerInAttackRange) {
        if (hasHen)
            RunAway();
        else
            Patroling();
    } else if (playerInSightRange && playerInAttackRange) {
        if (hasHen)
            ResetChick();
        else
            Patroling();
    }
    // Inside the freeze sphere but outside the sight sphere: nothing.
}

void ChickAI::Patroling() {
    if (!walkPointSet)
        SearchWalkPoint();
    if (walkPointSet && agent)
        agent->SetDestination(walkPoint);
    if (chickAnimation)
        chickAnimation->SetBool("chase", false);
    if (bb::Distance(transform()->position(), walkPoint) < kArrived)
        walkPointSet = false;
}

void ChickAI::SearchWalkPoint() {
    const float dz = bb::Random::Range(-walkPointRange, walkPointRange);
    const float dx = bb::Random::Range(-walkPointRange, walkPointRange);
    const bb::Vector3 here = transform()->position();

    float x = here.x + dx;
    if (x < kMinX)
        x = kMinX + 1.f;
    if (x > kMaxX)
        x = kMaxX - 1.f;
    float z = here.z + dz;
    if (z < kMinZ)
        z = kMinZ + 1.f;
    if (z > kMaxZ)
        z = kMaxZ - 1.f;
    walkPoint = bb::Vector3(x, here.y, z);

    // Only a point with ground under it is taken; otherwise the next patrol step draws again.
    if (!bb::Physics::Raycast(walkPoint, -transform()->up(), kGroundRay, whatIsGround))
        return;
    // The same goes for a point the chick cannot walk up to (inside a fence, or beyond one): it
    // would never come within reach of it and would stand against the fence for good.
    if (!CanWalkTo(walkPoint))
        return;
    walkPointSet = true;
}

bool ChickAI::CanWalkTo(const bb::Vector3& point) const {
    auto* nav = bb::Runtime::Current().GetSystem<bb::NavigationSystem>();
    // Without a surface under the chick there is nothing to judge by.
    if (!nav || !nav->hasNavMesh() || !agent || !agent->isOnNavMesh())
        return true;
    const bb::NavPath path = nav->CalculatePath(transform()->position(), point);
    if (path.status != bb::NavPathStatus::Complete || path.corners.empty())
        return false;
    const bb::Vector3 end = path.corners.back();
    return bb::Distance(bb::Vector3(end.x, 0.f, end.z), bb::Vector3(point.x, 0.f, point.z)) <
           kReachable;
}

void ChickAI::RunAway() {
    if (!enemy)
        return;
    if (agent)
        agent->SetDestination(enemy->position());
    if (chickAnimation)
        chickAnimation->SetBool("chase", true);
}

void ChickAI::ResetChick() {
    if (agent)
        agent->SetDestination(transform()->position());
    if (enemy)
        transform()->LookAt(*enemy);
    if (alreadyAttacked)
        return;
    alreadyAttacked = true;
    if (chickAnimation)
        chickAnimation->SetBool("chase", false);
    bb::Ref<ChickAI> self(this);
    bb::Timers::After(timeBetweenAttacks, [self] {
        if (self)
            self->ResetAttack();
    });
}

void ChickAI::ResetAttack() {
    alreadyAttacked = false;
}

void ChickAI::TakeDamage(int damage) {
    health -= static_cast<float>(damage);
    if (health > 0.f)
        return;
    bb::Ref<ChickAI> self(this);
    bb::Timers::After(0.5f, [self] {
        if (self)
            self->DestroyEnemy();
    });
}

void ChickAI::DestroyEnemy() {
    bb::Destroy(gameObject());
}

void RegisterChickAI(bb::TypeRegistry& r) {
    r.Class<ChickAI, bb::Behaviour>("ChickAI")
        .Field("agent", &ChickAI::agent)
        .Field("player", &ChickAI::player)
        .Field("enemy", &ChickAI::enemy)
        .Field("whatIsGround", &ChickAI::whatIsGround)
        .Field("whatIsPlayer", &ChickAI::whatIsPlayer)
        .Field("whatIsEnemy", &ChickAI::whatIsEnemy)
        .Field("health", &ChickAI::health)
        .Field("walkPoint", &ChickAI::walkPoint)
        .Field("walkPointRange", &ChickAI::walkPointRange)
        .Field("timeBetweenAttacks", &ChickAI::timeBetweenAttacks)
        .Field("sightRange", &ChickAI::sightRange)
        .Field("attackRange", &ChickAI::attackRange)
        .Field("playerInSightRange", &ChickAI::playerInSightRange)
        .Field("playerInAttackRange", &ChickAI::playerInAttackRange)
        .Field("chickAnimation", &ChickAI::chickAnimation)
        .Operation("Patroling", &ChickAI::Patroling)
        .Operation("SearchWalkPoint", &ChickAI::SearchWalkPoint)
        .Operation("RunAway", &ChickAI::RunAway)
        .Operation("ResetChick", &ChickAI::ResetChick)
        .Operation("ResetAttack", &ChickAI::ResetAttack)
        .Operation("TakeDamage", &ChickAI::TakeDamage)
        .Operation("DestroyEnemy", &ChickAI::DestroyEnemy);
}
