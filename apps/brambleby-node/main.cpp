// brambleby-node: the headless runner of the browser build, run by node. It plays a level (the
// bot, a scripted timeline or nobody) from a content folder on the machine and reports the
// result as the desktop game's --headless mode does.
#include <cstdio>
#include <exception>

#include <CLI/CLI.hpp>

#include "apps/brambleby/headless_run.h"

namespace {

int Run(int argc, char** argv) {
    CLI::App app{"Brambleby headless, in the browser build's engine (run with node)"};
    app.footer(kExitCodesHelp);
    HeadlessOptions o;
    int level = 0;
    std::string content = "content", inputFile, report;
    app.add_option("--level", level, "Level id to play (from 0)")->check(CLI::NonNegativeNumber);
    app.add_flag("--autoplay", o.autoplay, "Let the bot play");
    app.add_option("--input", inputFile, "Scripted input timeline (JSON)");
    app.add_option("--seed", o.seed, "Random seed");
    app.add_option("--max-seconds", o.maxSeconds, "Longest run in game seconds (default 300)");
    app.add_option("--content", content, "The content folder (default: ./content)");
    app.add_option("--data-dir", o.dataDir, "Folder for the store (default: a store in memory)");
    app.add_option("--report", report, "Write the JSON report to FILE, or - for standard output");
    CLI11_PARSE(app, argc, argv);

    o.level = level;
    o.contentDir = content;
    o.inMemoryStore = o.dataDir.empty();
    if (!inputFile.empty())
        o.inputFile = inputFile;
    return PrintHeadlessResult(RunHeadless(o), report, "brambleby-node");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brambleby-node: stopped by an unexpected error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "brambleby-node: stopped by an unexpected error\n");
    }
    return kExitFailed;
}
