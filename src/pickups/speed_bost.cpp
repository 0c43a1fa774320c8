/*
 * Turns the player's touch into a run of the SpeedBoostCoolDown routine and then removes the
 * pick-up; colliders without the "Player" tag are ignored.
 */
#include "pickups/speed_bost.h"

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type_registry.h"
#include "player/player_controller.h"

bb::Ref<SpeedBost> SpeedBost::instance;

void SpeedBost::Awake() {
    instance = this;
}

void SpeedBost::OnTriggerEnter(bb::Collider& other) {
    if (other.gameObject()->tag() != "Player")
        return;
    // When userPlayer is empty the boost is skipped, but the pick-up is still used up.
    if (PlayerController* player = PlayerController::userPlayer.get())
        player->StartRoutine(player->SpeedBoostCoolDown());
    bb::Log::Info("Speed Up");
    bb::Destroy(gameObject());
}

void RegisterSpeedBost(bb::TypeRegistry& r) {
    r.Class<SpeedBost, bb::Behaviour>("SpeedBost")
        .Field("speedDuration", &SpeedBost::speedDuration)
        .Field("speedBoost", &SpeedBost::speedBoost);
}
