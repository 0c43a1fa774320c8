// BotRun: the headless runner's options for the bot playing one shipped level with a seed.
#pragma once

#include <cstdint>
#include <string>

#include "apps/brambleby/headless_run.h"

inline HeadlessOptions BotRun(int level, std::uint64_t seed, double maxSeconds) {
    HeadlessOptions o;
    o.level = level;
    o.autoplay = true;
    o.seed = seed;
    o.inMemoryStore = true;
    o.contentDir = std::string(BB_SOURCE_DIR) + "/content";
    o.maxSeconds = maxSeconds;
    return o;
}
