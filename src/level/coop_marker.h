// CoopMarker: placed on the coop template; a level whose map places a coop plays as a coop level.
#pragma once

#include "platform/core/component.h"

namespace bb {
class TypeRegistry;
}

// The play scene serves every level, so whether eggs go to the coop (GameManager.useCoop) follows
// from the level itself: the coop switches it on when it is placed.
class CoopMarker : public bb::Behaviour {
public:
    void Awake() override;
};

void RegisterCoopMarker(bb::TypeRegistry& registry);
