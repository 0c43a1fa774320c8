// PageState: what the browser page tells its tests about the running game — the scene, the
// level and its eggs, coins and stars from the store, and where the farmer, the eggs, the portal
// and the buttons are on the screen — read from the game as it runs.
#pragma once

#include <nlohmann/json.hpp>

namespace bb {
class Runtime;
}

// Screen points are drawable pixels from the bottom-left, as the game's input takes them.
nlohmann::json PageState(bb::Runtime& runtime);
