// GameEventPublisher: raises a payload-less channel from a response list or an animation.
#pragma once

#include "events/game_event.h"
#include "platform/core/component.h"

namespace bb {
class TypeRegistry;
}

class GameEventPublisher : public bb::Behaviour {
public:
    bool onlyOnce = false;

    // Raises Event, once only when onlyOnce; nothing without a channel.
    void _Invoke();

private:
    friend void RegisterEventTypes(bb::TypeRegistry& registry);
    GameEvent* Event = nullptr;
    bool shot = false;
};
