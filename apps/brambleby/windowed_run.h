// The game in a desktop window: the play scene on a level, drawn, heard and played by a person.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

struct WindowedOptions {
    std::optional<int> level;  // default: the stored current level
    std::string dataDir;
    bool dev = false;  // development keyboard shortcuts
    std::uint64_t seed = 1;
};

// Returns the exit code; `error` says why when the window could not be opened.
int RunWindowed(const WindowedOptions& options, std::string& error);
