/*
 * Switches on GameManager's useCoop in Awake, and does nothing while no manager instance is set.
 */
#include "level/coop_marker.h"

#include "level/game_manager.h"
#include "platform/reflect/type_registry.h"

void CoopMarker::Awake() {
    if (GameManager* gm = GameManager::instance.get())
        gm->useCoop = true;
}

void RegisterCoopMarker(bb::TypeRegistry& r) {
    r.Class<CoopMarker, bb::Behaviour>("CoopMarker");
}
