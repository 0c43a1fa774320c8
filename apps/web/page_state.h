// PageState: what the browser page tells its tests about the running game — the scene, the
// level and its eggs, coins and stars from the store, and where the farmer, the eggs, the portal
// and the buttons are on the screen — read from the game as it runs.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace bb {
class Runtime;
}

// What the page does for the player besides drawing, worked out once a frame: the screen kept on
// while a level is played, and a short buzz (milliseconds on, off, on ...) on a hit (a peck or a
// spike), a loss and a win, unless the player switched haptics off.
struct PageFeel {
    bool playing = false;
    std::vector<int> buzz;  // empty: none this frame

    void Step();

private:
    const void* level_ = nullptr;  // the level controller seen last frame
    float health_ = 0.f;
    bool lost_ = false, won_ = false;
};

// Screen points are drawable pixels from the bottom-left, as the game's input takes them.
nlohmann::json PageState(bb::Runtime& runtime);
