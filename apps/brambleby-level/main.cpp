// brambleby-level: checks a level against the play scene's colour table, or lets the bot play it.
#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "apps/brambleby-level/level_tool.h"
#include "apps/brambleby/game_session.h"

// The exit code is meant for scripts: 0 when all is well, 1 when a checked level has problems, 2
// when the arguments, the content or a level could not be used.
int main(int argc, char** argv) {
    CLI::App app{"Brambleby level tool"};
    // Exactly one subcommand must be given, so after parsing, "not check" can only mean
    // "simulate".
    app.require_subcommand(1);
    std::string content;
    app.add_option("--content", content, "The content folder (default: the game's)");

    // The options write into these variables during the parse, so they must live until it is done.
    std::vector<std::string> checkFiles;
    CLI::App* check =
        app.add_subcommand("check", "Check levels: colours, start, portal, reachable eggs");
    check->add_option("FILE", checkFiles, "Level asset paths (levels/level3) or JSON files")
        ->required();

    std::string simFile;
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
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // `exit` prints the help or the error message itself and returns a code, which is folded
        // here into 0 or 2.
        return app.exit(e) == 0 ? 0 : 2;  // --help exits 0, every other mistake 2
    }
    // The negated form also refuses NaN. The default of 300 passes, so this does not get in the
    // way of `check`.
    if (!(so.maxSeconds > 0.0 && so.maxSeconds <= 86400.0)) {
        std::fprintf(stderr,
                     "brambleby-level: --max-seconds must be more than 0 and at most "
                     "86400 (a day)\n");
        return 2;
    }

    const std::filesystem::path contentDir =
        content.empty() ? GameSession::DefaultContentDir() : std::filesystem::path(content);
    if (check->parsed()) {
        // One checker serves all the files, so the play scene is loaded only once.
        LevelChecker checker(contentDir);
        std::string error;
        if (!checker.Open(error)) {
            std::fprintf(stderr, "brambleby-level: %s\n", error.c_str());
            return 2;
        }
        // The worst result wins: levels giving 1, 2 and 1 end with 2. A level that cannot be read
        // is reported and the remaining ones are still checked.
        int code = 0;
        for (const std::string& file : checkFiles) {
            LevelCheckResult r = checker.Check(file);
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
    SimulateResult r = SimulateLevel(simFile, contentDir, so);
    if (r.exitCode != 0) {
        std::fprintf(stderr, "brambleby-level: %s\n", r.error.c_str());
        return r.exitCode;
    }
    // The summary goes to standard output, while errors and traced lines go to standard error, so
    // the two can be redirected separately.
    std::fputs(FormatSimulation(simFile, r).c_str(), stdout);
    return 0;
}
