// Sound export: every sound and music piece of the game written out as WAV files, for listening
// and for measuring their loudness.
#pragma once

#include <filesystem>
#include <string>

// Writes <dir>/<name>.wav for each synthesised sound (mono, 16 bits, at its own rate) and
// <dir>/music-<piece>.wav for each piece of content/assets/music. Returns the exit code (0, or 1
// with `error` saying what could not be made or written).
int ExportSounds(const std::filesystem::path& contentDir, const std::filesystem::path& dir,
                 std::string& error);
