// Window settings: the desktop window's size kept between runs (window.json in the data folder)
// and the WIDTHxHEIGHT sizes of the command line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

struct WindowPlacement {
    int width = 0, height = 0;  // screen coordinates, as the window was when the game closed
    bool maximized = false;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// "WIDTHxHEIGHT" with each side from `least` to 4096; nothing for any other text.
struct SizeText {
    int width, height;
};
std::optional<SizeText> ParseSize(const std::string& text, int least);

// <dataDir>/window.json, or beside the default store when dataDir is empty.
std::filesystem::path WindowPlacementFile(const std::string& dataDir);
// The saved placement; nothing when there is none, and nothing with a warning in the log when the
// file is not a placement (a broken file is left for the next close to replace).
std::optional<WindowPlacement> ReadWindowPlacement(const std::filesystem::path& file);
// Writes the placement (through a temporary file, so a crash leaves the old one); false when the
// folder cannot be written.
bool WriteWindowPlacement(const std::filesystem::path& file, const WindowPlacement& placement);
