// Test sessions: the shipped content of this source tree with an in-memory store.
#pragma once

#include <string>

#include "apps/brambleby/game_session.h"

inline SessionOptions TestSessionOptions() {
    SessionOptions o;
    o.contentDir = std::string(BB_SOURCE_DIR) + "/content";
    o.inMemoryStore = true;
    return o;
}
