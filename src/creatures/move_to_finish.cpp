#include "creatures/move_to_finish.h"

#include "creatures/enemy_ai_tutorial.h"
#include "level/game_manager.h"
#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type_registry.h"

namespace {
constexpr float kStep = 0.08f;        // units per frame, whatever the frame's length
constexpr float kHomeDistance = 2.f;  // close enough to count as home

bool LevelWon() {
    GameManager* gm = GameManager::instance.get();
    return gm && gm->gameWon;
}
}  // namespace

void MoveToFinish::Start() {
    thisEnemy = GetComponent<EnemyAiTutorial>();
    bb::GameObject* home = bb::FindGameObject("HenLocation");
    henLocation = home ? home->transform() : nullptr;
}

void MoveToFinish::Update() {
    if (!LevelWon())
        return;
    if (thisEnemy)
        thisEnemy->SetEnabled(false);
    // The walk home is a straight line; the navigation agent would pull the hen back onto its
    // own path, so it sits out.
    if (auto* agent = GetComponent<bb::NavAgent>(); agent && agent->enabled())
        agent->SetEnabled(false);
    if (!henLocation)
        return;
    bb::Transform* t = transform();
    const bb::Vector3 home = henLocation->position();
    t->LookAt(home);
    t->SetPosition(bb::MoveTowards(t->position(), home, kStep));
    if (bb::Distance(t->position(), home) < kHomeDistance)
        bb::Destroy(gameObject());
}

void MoveToFinish::OnTriggerEnter(bb::Collider& other) {
    // Only on the way home: during play the hen may run through the coop after the player.
    if (!LevelWon())
        return;
    if (other.gameObject()->CompareTag("HenCoop"))
        bb::Destroy(gameObject());
}

void RegisterMoveToFinish(bb::TypeRegistry& r) {
    r.Class<MoveToFinish, bb::Behaviour>("MoveToFinish")
        .Field("thisEnemy", &MoveToFinish::thisEnemy)
        .Field("henLocation", &MoveToFinish::henLocation);
}
