// The level tool: checks a level asset against the play scene's colour table, and lets the bot
// play it many times.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct LevelCheckResult {
    int exitCode = 0;                   // 0 fine, 1 problems found, 2 the level could not be read
    std::string error;                  // why, when exitCode is 2
    std::vector<std::string> problems;  // one line each
};

// Checks levels against the play scene "BuildScene", which it loads once: its colour table, its
// cell width and the player's size. A level is a level asset path in the content
// ("levels/level3") or a JSON file on disk. Problems: pixels that match no colour of the table
// (transparent and black pixels are ground), no player start, no portal, eggs, the coop or the
// portal that cannot be walked to from the start, and a level without eggs or coop (its portal
// never opens).
class LevelChecker {
public:
    explicit LevelChecker(std::filesystem::path contentDir);
    ~LevelChecker();
    LevelChecker(const LevelChecker&) = delete;
    LevelChecker& operator=(const LevelChecker&) = delete;

    // Loads the content and the play scene; false with the reason in `error`.
    bool Open(std::string& error);
    LevelCheckResult Check(const std::string& level);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// One level, with a checker of its own.
LevelCheckResult CheckLevel(const std::string& level, const std::filesystem::path& contentDir);

struct SimulateOptions {
    bool humanLike = false;  // the bot plays like a person (AutoplayStyle::Human)
    int runs = 10;
    std::uint64_t firstSeed = 1;
    double maxSeconds = 300.0;
    bool trace = false;  // the bot's decisions to standard error
};

struct SimulateRun {
    std::uint64_t seed = 0;
    std::string outcome;  // "won", "lost", "timeout"
    int stars = 0;
    double seconds = 0.0;   // from the scene's start to the end of the run
    std::string lossCause;  // a lost run: "out of time", "hurt by the hen" ...
};

struct SimulateResult {
    int exitCode = 0;
    std::string error;
    std::vector<SimulateRun> runs;
    int wins = 0;
    double medianWinSeconds = 0.0;  // over the runs won; 0 without any
    std::array<int, 4> stars{};     // runs ending with 0 (not won), 1, 2, 3 stars
};

// Plays the level `options.runs` times with the bot, seeds firstSeed, firstSeed + 1, ... A level
// of the seasons list (its number, or its asset path) is played as that level of the game; any
// other level file in the place of level 0.
SimulateResult SimulateLevel(const std::string& level, const std::filesystem::path& contentDir,
                             const SimulateOptions& options);

// The human summary of a simulation, a few lines.
std::string FormatSimulation(const std::string& level, const SimulateResult& result);

// How hard a level is for a person: the bot playing like one, `options.runs` times.
struct Difficulty {
    int runs = 0;
    int wins = 0;
    int threeStars = 0;
    double medianWinSeconds = 0.0;  // 0 without a win
    std::string usualLoss;          // the commonest cause of the runs lost ("" without a loss)
    int usualLossCount = 0;
    double winRate() const { return runs ? 100.0 * wins / runs : 0.0; }
    double threeStarRate() const { return runs ? 100.0 * threeStars / runs : 0.0; }
};
Difficulty DifficultyOf(const SimulateResult& result);
std::string FormatDifficulty(const std::string& level, const Difficulty& d);
// The levels of the seasons list, in order: (season, asset path such as "levels/level3").
std::vector<std::pair<std::string, std::string>> SeasonLevels(
    const std::filesystem::path& contentDir, std::string& error);
