// brambleby-level: checks a level against the play scene's colour table, or lets the bot play it.
#include <cstdio>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "apps/brambleby-level/level_tool.h"
#include "apps/brambleby/game_session.h"

// Exit codes: 0 when all went well, 1 when check found problems in a level, 2 for a bad command
// line or a level that could not be read or played.
int main(int argc, char** argv) {
    CLI::App app{"Brambleby level tool"};
    // Exactly one subcommand is required, so once check and difficulty are ruled out below, only
    // simulate is left.
    app.require_subcommand(1);
    std::string content;
    app.add_option("--content", content, "The content folder (default: the game's)");

    std::vector<std::string> checkFiles;
    CLI::App* check =
        app.add_subcommand("check", "Check levels: colours, start, portal, reachable eggs");
    check->add_option("FILE", checkFiles, "Level asset paths (levels/level3) or JSON files")
        ->required();

    std::string simFile;
    // The options write straight into this struct during parse, and its initial values are the
    // defaults for flags not given.
    SimulateOptions so;
    CLI::App* simulate = app.add_subcommand("simulate", "Let the bot play a level several times");
    simulate->add_option("FILE", simFile, "A level asset path (levels/level3) or a JSON file")
        ->required();
    simulate->add_option("--runs", so.runs, "How many runs (seeds 1 to N)")
        ->check(CLI::Range(1, 100000));
    simulate->add_option("--seed", so.firstSeed, "The first seed (default 1)");
    simulate->add_option("--max-seconds", so.maxSeconds,
                         "Give up a run after this much play time (seconds, at most 86400)");
    simulate->add_flag("--trace", so.trace, "Show the bot's decisions on standard error");

    std::vector<std::string> diffLevels;
    // Kept apart from the simulate options, so that the other defaults here, 20 runs and the
    // person-like bot, do not leak into that command.
    SimulateOptions dopt;
    dopt.runs = 20;
    dopt.humanLike = true;
    CLI::App* difficulty = app.add_subcommand(
        "difficulty",
        "Let a person-like bot (a reaction delay, an unsteady thumb, eyes on the screen) play "
        "levels: win and three-star rates, median time, the usual loss");
    difficulty
        ->add_option("LEVEL", diffLevels,
                     "Level numbers (3), asset paths (levels/level3), JSON files, or 'all' for "
                     "every level of the seasons list (a table)")
        ->required();
    difficulty->add_option("--runs", dopt.runs, "Runs per level (seeds 1 to N, default 20)")
        ->check(CLI::Range(1, 100000));
    difficulty->add_option("--seed", dopt.firstSeed, "The first seed (default 1)");
    difficulty->add_option("--max-seconds", dopt.maxSeconds,
                           "Give up a run after this much play time (seconds, at most 86400)");
    difficulty->add_flag("--trace", dopt.trace, "Show the bot's decisions on standard error");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : 2;  // --help exits 0, every other mistake 2
    }
    // Both structs can be tested whichever command was chosen, as the unused one still holds its
    // valid default of 300. The negated form also rejects NaN.
    if (!(so.maxSeconds > 0.0 && so.maxSeconds <= 86400.0) ||
        !(dopt.maxSeconds > 0.0 && dopt.maxSeconds <= 86400.0)) {
        std::fprintf(stderr,
                     "brambleby-level: --max-seconds must be more than 0 and at most "
                     "86400 (a day)\n");
        return 2;
    }

    const std::filesystem::path contentDir =
        content.empty() ? GameSession::DefaultContentDir() : std::filesystem::path(content);
    if (check->parsed()) {
        // One checker serves all the files, so the content and the play scene are loaded only
        // once.
        LevelChecker checker(contentDir);
        std::string error;
        if (!checker.Open(error)) {
            std::fprintf(stderr, "brambleby-level: %s\n", error.c_str());
            return 2;
        }
        // Keeps the worst result: 2 sticks, and 1 replaces only 0. Results of 1, 2 and 1 therefore
        // exit with 2.
        int code = 0;
        for (const std::string& file : checkFiles) {
            LevelCheckResult r = checker.Check(file);
            // An unreadable level does not stop the others from being checked.
            if (r.exitCode == 2) {
                std::fprintf(stderr, "brambleby-level: %s\n", r.error.c_str());
                code = 2;
                continue;
            }
            for (const std::string& p : r.problems)
                std::printf("%s: %s\n", file.c_str(), p.c_str());
            if (r.problems.empty())
                std::printf("%s: ok\n", file.c_str());
            if (r.exitCode == 1 && code == 0)
                code = 1;
        }
        return code;
    }
    if (difficulty->parsed()) {
        std::vector<std::pair<std::string, std::string>> levels;  // (season, level)
        for (const std::string& l : diffLevels) {
            std::string error;
            // An unreadable list matters only for "all"; for a named level the error is ignored,
            // since the name may be a file outside the list.
            const auto all = SeasonLevels(contentDir, error);
            if (l != "all") {
                // A level of the list by number keeps its season's name in the table.
                std::string season;
                for (size_t i = 0; i < all.size(); ++i)
                    if (std::to_string(i) == l || all[i].second == l)
                        season = all[i].first;
                // Added even when no season was found; whether the level exists is left to
                // SimulateLevel.
                levels.emplace_back(season, l);
                continue;
            }
            if (all.empty()) {
                std::fprintf(stderr, "brambleby-level: %s\n", error.c_str());
                return 2;
            }
            // Passes numbers and not paths, so SimulateLevel picks exactly this entry even if the
            // same asset is listed twice.
            for (size_t i = 0; i < all.size(); ++i)
                levels.emplace_back(all[i].first, std::to_string(i));
        }
        // One level gets the readable summary, several get a Markdown table. With "all" this
        // depends on how many levels the list holds.
        const bool table = levels.size() > 1;
        if (table)
            std::printf(
                "| level | season | won | three stars | median win | usual loss |\n"
                "|---|---|---|---|---|---|\n");
        for (const auto& [season, level] : levels) {
            const SimulateResult r = SimulateLevel(level, contentDir, dopt);
            // The first level that fails ends the command; the rows printed before it remain.
            if (r.exitCode != 0) {
                std::fprintf(stderr, "brambleby-level: %s\n", r.error.c_str());
                return r.exitCode;
            }
            const Difficulty d = DifficultyOf(r);
            if (!table) {
                std::fputs(FormatDifficulty(level, d).c_str(), stdout);
                continue;
            }
            // The c_str() pointers come from temporary strings, which live until the end of this
            // whole printf statement. Moving one into a pointer variable beforehand would leave it
            // dangling.
            std::printf("| %s | %s | %.0f %% | %.0f %% | %s | %s |\n", level.c_str(),
                        season.empty() ? "-" : season.c_str(), d.winRate(), d.threeStarRate(),
                        d.wins ? fmt::format("{:.1f} s", d.medianWinSeconds).c_str() : "-",
                        d.usualLoss.empty()
                            ? "-"
                            : fmt::format("{} ({})", d.usualLoss, d.usualLossCount).c_str());
            // A level can take many runs, so each row is pushed out as soon as it is ready, even
            // when the output goes to a file or a pipe.
            std::fflush(stdout);
        }
        return 0;
    }
    // Lost runs are a result and not an error: the exit code is 0 even when the bot never wins.
    SimulateResult r = SimulateLevel(simFile, contentDir, so);
    if (r.exitCode != 0) {
        std::fprintf(stderr, "brambleby-level: %s\n", r.error.c_str());
        return r.exitCode;
    }
    std::fputs(FormatSimulation(simFile, r).c_str(), stdout);
    return 0;
}
