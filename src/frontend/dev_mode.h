// DevMode: whether this run is a development build (the app's --dev switch); off by default.
#pragma once

// Development-only helpers (keyboard camera switch and the like) check this. The app sets it
// once at start-up, before any scene loads.
struct DevMode {
    static inline bool enabled = false;
};
