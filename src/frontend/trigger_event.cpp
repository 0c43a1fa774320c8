/*
 * Runs the response list whenever a collider enters the trigger, and offers a scene reload as an
 * operation that response lists can bind.
 */
#include "frontend/trigger_event.h"

#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "platform/reflect/type_registry.h"

// The collider is not examined, so whichever one enters runs the list.
void TriggerEvent::OnTriggerEnter(bb::Collider&) {
    Event.Invoke();
}

void TriggerEvent::Restart() {
    bb::SceneManager& scenes = bb::Runtime::Current().scenes();
    scenes.LoadScene(scenes.activeScene().buildIndex());
}

void RegisterTriggerEvent(bb::TypeRegistry& r) {
    r.Class<TriggerEvent, bb::Behaviour>("TriggerEvent")
        .Field("Event", &TriggerEvent::Event)
        .Operation("Restart", &TriggerEvent::Restart);
}
