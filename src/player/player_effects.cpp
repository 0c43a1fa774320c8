/*
 * Moves the player along with obstacles or back to a point, slows time and writes the egg tally.
 * The two trigger behaviours first resolve whom they act on: their own reference if set, otherwise
 * the shared PlayerController::userPlayer. That lookup is repeated on each contact, so a player
 * who appears later is still found. ResetPlayer also depends on its Start having saved a position
 * when it has no fixed destination.
 */
#include "player/player_effects.h"

#include <string>

#include "data/level_so.h"
#include "level/game_manager.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type_registry.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"

namespace {

// Null when no player is registered; callers test for that before they compare or move anything.
bb::GameObject* UserPlayerObject() {
    PlayerController* p = PlayerController::userPlayer.get();
    return p ? p->gameObject() : nullptr;
}

}  // namespace

// ---- ObstacleMover --------------------------------------------------------------------------

bb::GameObject* ObstacleMover::Player() const {
    return player ? player.get() : UserPlayerObject();
}

// Matches only a collider that sits on the player object itself; one on a child object is a
// different game object and is ignored.
void ObstacleMover::OnTriggerEnter(bb::Collider& other) {
    bb::GameObject* p = Player();
    if (p && other.gameObject() == p)
        p->transform()->SetParent(transform(), true);
}

void ObstacleMover::OnTriggerExit(bb::Collider& other) {
    bb::GameObject* p = Player();
    if (p && other.gameObject() == p)
        p->transform()->SetParent(nullptr, true);
}

// ---- ResetPlayer ----------------------------------------------------------------------------

bb::Transform* ResetPlayer::Target() const {
    if (Player)
        return Player.get();
    bb::GameObject* p = UserPlayerObject();
    return p ? p->transform() : nullptr;
}

void ResetPlayer::Start() {
    if (pos)
        return;
    // If no target exists yet, hasStartPoint_ stays false and a later entry moves nothing, rather
    // than sending the player to the zero vector.
    if (bb::Transform* t = Target()) {
        startPoint_ = t->position();
        hasStartPoint_ = true;
    }
}

void ResetPlayer::OnTriggerEnter(bb::Collider& other) {
    // The tag decides who triggers the reset, while Target() decides who is moved.
    if (other.gameObject()->tag() != "Player")
        return;
    bb::Transform* t = Target();
    if (!t)
        return;
    if (pos)
        t->SetPosition(pos->position());
    else if (hasStartPoint_)
        t->SetPosition(startPoint_);
}

// ---- SlowMotionDamage -----------------------------------------------------------------------

void SlowMotionDamage::SlowMotion() {
    StartRoutine(SlowDownTime());
}

// Both scales are fixed values: the scale in force before the call is not saved, and the end is
// always 1.
bb::Routine SlowMotionDamage::SlowDownTime() {
    bb::Time::SetTimeScale(0.5f);
    co_await bb::WaitForSeconds{timeToReset};
    bb::Time::SetTimeScale(1.f);
}

// ---- EggCounter -----------------------------------------------------------------------------

void EggCounter::Awake() {
    GameManager* gm = GameManager::instance.get();
    if (!gm || !eggText)
        return;
    LevelSO* level = gm->CurrentLevel();
    // A missing level counts as 0 eggs, so three picked eggs read "3 of 0". The text is written
    // once and does not follow later pick-ups.
    eggText->SetText(std::to_string(gm->totalEggsPicked) + " of " +
                     std::to_string(level ? level->eggCount : 0));
}

void RegisterPlayerEffects(bb::TypeRegistry& r) {
    r.Class<ObstacleMover, bb::Behaviour>("ObstacleMover").Field("player", &ObstacleMover::player);
    r.Class<ResetPlayer, bb::Behaviour>("ResetPlayer")
        .Field("pos", &ResetPlayer::pos)
        .Field("Player", &ResetPlayer::Player);
    r.Class<SlowMotionDamage, bb::Behaviour>("SlowMotionDamage")
        .Field("timeToReset", &SlowMotionDamage::timeToReset)
        .Operation("SlowMotion", &SlowMotionDamage::SlowMotion);
    r.Class<EggCounter, bb::Behaviour>("EggCounter").Field("eggText", &EggCounter::eggText);
}
