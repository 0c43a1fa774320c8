// brambleby: the game. Without a display (or with --headless) it plays a level headless and
// reports the result.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/brambleby/headless_run.h"

int main(int argc, char** argv) {
    CLI::App app{"Brambleby: suck up the eggs, catch the chicks, mind the hen"};
    bool headless = false;
    HeadlessOptions o;
    std::string levelFile, inputFile, report;
    app.add_flag("--headless", headless, "Run without a window");
    app.add_option("--level", o.level, "Level id to play (from 0)")->check(CLI::NonNegativeNumber);
    app.add_option("--level-file", levelFile, "Play this level asset (JSON) in place of --level");
    app.add_option("--input", inputFile, "Scripted input timeline (JSON)");
    app.add_flag("--autoplay", o.autoplay, "Let the bot play");
    app.add_option("--seed", o.seed, "Random seed");
    app.add_option("--max-seconds", o.maxSeconds, "Stop after this much play time")
        ->check(CLI::PositiveNumber);
    app.add_option("--report", report, "Write the JSON report to FILE, or - for standard output");
    app.add_option("--data-dir", o.dataDir, "Folder for the store and other data");
    CLI11_PARSE(app, argc, argv);
    if (!levelFile.empty()) o.levelFile = levelFile;
    if (!inputFile.empty()) o.inputFile = inputFile;
    (void)headless;

    HeadlessResult r = RunHeadless(o);
    if (r.exitCode != 0) {
        std::fprintf(stderr, "brambleby: %s\n", r.error.c_str());
        return r.exitCode;
    }
    const std::string text = r.report.dump(2) + "\n";
    if (report == "-") {
        std::cout << text;
    } else if (!report.empty()) {
        std::ofstream out(report);
        if (!out) {
            std::fprintf(stderr, "brambleby: cannot write the report to %s\n", report.c_str());
            return 1;
        }
        out << text;
    } else {
        std::printf("level %d: %s, %d stars, score %d, %d coins gained, %lld frames\n", o.level,
                    r.report["outcome"].get<std::string>().c_str(), r.report["stars"].get<int>(),
                    r.report["score"].get<int>(), r.report["coinsGained"].get<int>(),
                    static_cast<long long>(r.report["frames"].get<std::int64_t>()));
    }
    return 0;
}
