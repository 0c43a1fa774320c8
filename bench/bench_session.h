// The play session every game benchmark starts from: shipped content, in-memory store, quiet log.
#pragma once

#include <string>

#include "apps/brambleby/game_session.h"
#include "platform/core/log.h"

inline SessionOptions BenchSessionOptions() {
    bb::Log::SetMinimumLevel(bb::LogLevel::Warning);
    SessionOptions o;
    o.contentDir = std::string(BB_SOURCE_DIR) + "/content";
    o.inMemoryStore = true;
    return o;
}
