// The game in a desktop window from its start scene (or a level), drawn, heard and played by a
// person.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

struct WindowedOptions {
    std::optional<int> level;              // straight to play on this level
    std::optional<std::string> levelFile;  // straight to play on this level asset (JSON)
    bool autoplay = false;                 // the bot plays the level while the window shows it
    std::optional<std::string> scene;      // else start in this scene (default: the start scene)
    std::string dataDir;
    bool dev = false;  // development keyboard shortcuts
    std::uint64_t seed = 1;
    std::optional<double> maxSeconds;  // close the window after this much real time
    // Window size in screen points; none: as last closed (window.json in the data folder), else
    // a portrait size that fits the screen. The size the window has when closed is kept.
    std::optional<std::pair<int, int>> size;
};

// Returns the exit code; `error` says why when the window could not be opened.
int RunWindowed(const WindowedOptions& options, std::string& error);
