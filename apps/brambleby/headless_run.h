// The headless runner: plays the play scene on one level (or the game from a chosen scene) at
// 60 Hz and reports the result.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "autoplay/autoplay_bot.h"

struct HeadlessOptions {
    // The level to play; without one, the store's current level (as the level cards left it).
    std::optional<int> level;
    // Start from this scene (the scene flow then leads on) instead of the play scene on `level`;
    // an empty name is the start scene, build index 0.
    std::optional<std::string> scene;
    std::optional<std::filesystem::path> levelFile;  // a level asset outside the content
    std::optional<std::filesystem::path> inputFile;  // a scripted timeline
    bool autoplay = false;
    AutoplayStyle autoplayStyle;  // how the bot plays (the default: as well as it can)
    // With autoplay: writes what the bot did as an input timeline (start click, joystick moves)
    // that replays the same run.
    std::optional<std::filesystem::path> record;
    std::uint64_t seed = 1;
    double maxSeconds = 300.0;  // of real (ticked) time; at most kMaxRunSeconds
    std::string dataDir;
    bool inMemoryStore = false;
    std::filesystem::path contentDir;
    // Offscreen picture of the run at `at` seconds (the run ends there).
    std::optional<std::filesystem::path> screenshot;
    double at = 3.0;
    int width = 540, height = 960;
};

// The longest run the runner plays (a day); longer or non-finite times are refused.
inline constexpr double kMaxRunSeconds = 86400.0;

// The exit codes of the game's runs (desktop, headless and node).
enum ExitCode : int {
    kExitPlayed = 0,
    kExitFailed = 1,      // the game could not start, or its report could not be written
    kExitBadInput = 2,    // a command-line option or an input file is wrong
    kExitFolderHeld = 3,  // another copy of the game is running on the data folder
    kExitNotSaved = 4,    // played, but the progress could not be saved (the report says so)
};

// The exit codes as --help lists them.
inline constexpr const char* kExitCodesHelp =
    "Exit codes: 0 played; 1 could not start, or the report could not be written; 2 bad input; "
    "3 another copy of the game is running on the data folder; 4 played, but the progress could "
    "not be saved.";

struct HeadlessResult {
    int exitCode = 0;       // an ExitCode
    std::string error;      // why, when exitCode is not 0
    nlohmann::json report;  // level, outcome, stars, score, coins ..., scene, saved, store
    std::optional<AutoplayStats> bot;  // what the bot did, with --autoplay
};

// Validates every input file before the store is touched, then plays.
HeadlessResult RunHeadless(const HeadlessOptions& options);

// Hands a run's result to its caller: the error on standard error (prefixed with `program`), the
// JSON report to `reportPath` ("-": standard output), or else a one-line summary. The exit code:
// the run's, or kExitFailed when the report could not be written whole.
int PrintHeadlessResult(const HeadlessResult& result, const std::string& reportPath,
                        const char* program);
