/*
 * Raises a channel and sets shot only after a raise happened.
 */
#include "events/game_event_publisher.h"

void GameEventPublisher::_Invoke() {
    if (shot || !Event)
        return;
    Event->Raise();
    if (onlyOnce)
        shot = true;
}
