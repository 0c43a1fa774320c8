// SimpleFlash: flashes a renderer red for a moment when the player is hurt.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/routines/routine.h"

namespace bb {
class Renderer;
class TypeRegistry;
}  // namespace bb

// Flashes the renderer red for flashTime seconds; always ends on the colour it had on the first
// frame.
class SimpleFlash : public bb::Behaviour {
public:
    bb::Ref<bb::Renderer> objMesh;
    bb::Color origColour;
    float flashTime = 0.5f;

    void Start() override;
    void StartFlash();
    bb::Routine DamageFlash();
};

void RegisterSimpleFlash(bb::TypeRegistry& registry);
