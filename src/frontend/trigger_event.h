// TriggerEvent: a trigger volume that runs a response list, and a reload of the active scene.
#pragma once

#include "platform/core/component.h"
#include "platform/physics/contact_listener.h"
#include "platform/reflect/response_list.h"

namespace bb {
class Collider;
class TypeRegistry;
}  // namespace bb

class TriggerEvent : public bb::Behaviour, public bb::ContactListener {
public:
    bb::ResponseList<> Event;

    void OnTriggerEnter(bb::Collider& other) override;
    // Reloads the active scene by its build index (at the start of the next frame).
    void Restart();
};

void RegisterTriggerEvent(bb::TypeRegistry& registry);
