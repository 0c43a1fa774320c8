// brambleby: the game. In a window where a display exists; otherwise (or with --headless) it runs
// headless (from the start scene, a chosen scene or straight into a level) and reports the result;
// --screenshot renders a moment of a run offscreen.
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "apps/brambleby/game_session.h"
#include "apps/brambleby/headless_run.h"
#include "apps/brambleby/sound_export.h"
#include "apps/brambleby/window_settings.h"
#include "apps/brambleby/windowed_run.h"
#include "platform/backends/platform_backends.h"
#include "platform/core/log.h"

namespace {

int Run(int argc, char** argv) {
    CLI::App app{"Brambleby: suck up the eggs, catch the chicks, mind the hen"};
    app.footer(kExitCodesHelp);
    bool headless = false, dev = false;
    HeadlessOptions o;
    int level = -1;
    std::string levelFile, inputFile, report, screenshot;
    app.add_flag("--headless", headless, "Run without a window");
    app.add_option("--level", level, "Level id to play straight away (from 0)");
    app.add_option("--level-file", levelFile, "Play this level asset (JSON) in place of --level");
    std::string scene;
    app.add_option("--scene", scene,
                   "Start from this scene (default: the start scene; --level goes to play)");
    app.add_option("--input", inputFile, "Scripted input timeline (JSON)");
    app.add_flag("--autoplay", o.autoplay, "Let the bot play");
    std::string record;
    app.add_option("--record", record, "With --autoplay: write the bot's moves as an input script");
    app.add_option("--seed", o.seed, "Random seed");
    app.add_option("--max-seconds", o.maxSeconds,
                   "Stop after this much play time (seconds, at most 86400)");
    app.add_option("--report", report, "Write the JSON report to FILE, or - for standard output");
    app.add_option("--screenshot", screenshot, "Render the run offscreen to this PNG");
    app.add_option("--at", o.at, "Seconds into the run for --screenshot (default 3)");
    std::string size;
    app.add_option("--size", size,
                   "Size of the --screenshot, WIDTHxHEIGHT pixels (default 540x960)");
    std::string window;
    app.add_option("--window", window,
                   "Open the window at WIDTHxHEIGHT screen points (default: the size it had when "
                   "last closed, else a portrait size that fits the screen)");
    app.add_option("--data-dir", o.dataDir, "Folder for the store and other data");
    app.add_flag("--dev", dev, "Keep the development keyboard shortcuts");
    std::string exportSounds;
    app.add_option("--export-sounds", exportSounds,
                   "Write every sound and music piece as WAV files into this folder, then stop");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version exit 0; every other command-line error is a bad input: exit 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    // Standard error carries warnings and errors; the game's own remarks go to the debug log.
    bb::Log::SetMinimumLevel(dev ? bb::LogLevel::Info : bb::LogLevel::Warning);
    if (!exportSounds.empty()) {
        std::string error;
        const int code = ExportSounds(GameSession::DefaultContentDir(), exportSounds, error);
        if (code != 0)
            std::fprintf(stderr, "brambleby: %s\n", error.c_str());
        return code;
    }
    if (app.count("--data-dir") && o.dataDir.empty()) {
        std::fprintf(stderr, "brambleby: --data-dir needs a folder (it was empty)\n");
        return 2;
    }
    if (app.count("--level") && level < 0) {
        std::fprintf(stderr, "brambleby: --level must be a level id from 0\n");
        return 2;
    }
    if (!size.empty()) {
        const std::optional<SizeText> s = ParseSize(size, 16);
        if (!s) {
            std::fprintf(stderr,
                         "brambleby: --size must be WIDTHxHEIGHT, 16 to 4096 each (was %s)\n",
                         size.c_str());
            return 2;
        }
        o.width = s->width;
        o.height = s->height;
    }
    std::optional<SizeText> windowSize;
    if (!window.empty()) {
        windowSize = ParseSize(window, 160);
        if (!windowSize) {
            std::fprintf(stderr,
                         "brambleby: --window must be WIDTHxHEIGHT, 160 to 4096 each (was %s)\n",
                         window.c_str());
            return 2;
        }
    }
    if (!levelFile.empty())
        o.levelFile = levelFile;
    if (!inputFile.empty())
        o.inputFile = inputFile;
    if (!screenshot.empty())
        o.screenshot = screenshot;
    if (!record.empty())
        o.record = record;

    std::string why;
    // The bot plays in the window too, where a designer can watch it; a script, a picture or a
    // report asks for a headless run.
    const bool scripted = o.inputFile || o.screenshot || !report.empty() || o.record;
    const bb::PlatformBackends backends = bb::BuildBackends();
    if (!headless && !scripted && backends.displayAvailable && backends.displayAvailable(&why)) {
        WindowedOptions w;
        if (level >= 0)
            w.level = level;
        else if (!scene.empty())
            w.scene = scene;
        if (!levelFile.empty())
            w.levelFile = levelFile;
        w.autoplay = o.autoplay;
        w.dataDir = o.dataDir;
        w.dev = dev;
        w.seed = o.seed;
        if (app.count("--max-seconds"))
            w.maxSeconds = o.maxSeconds;
        if (windowSize)
            w.size = std::pair{windowSize->width, windowSize->height};
        std::string error;
        int code = RunWindowed(w, error);
        if (code != 0)
            std::fprintf(stderr, "brambleby: %s\n", error.c_str());
        return code;
    }
    if (!headless && !scripted)
        std::fprintf(stderr, "brambleby: no display (%s); playing headless\n", why.c_str());

    if (level >= 0)
        o.level = level;
    // A level (or the bot, which plays one) goes straight to play; otherwise the game starts
    // where it starts on a phone, or in the scene asked for.
    if (!scene.empty())
        o.scene = scene;
    else if (level < 0 && !o.levelFile && !o.autoplay)
        o.scene = std::string();
    const int code = PrintHeadlessResult(RunHeadless(o), report, "brambleby");
    if (code != 0)
        return code;
    if (o.screenshot)
        std::printf("screenshot: %s\n", o.screenshot->string().c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Whatever goes wrong below the game's own checks ends the run with a message and code 1,
    // never an abort.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brambleby: stopped by an unexpected error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "brambleby: stopped by an unexpected error\n");
    }
    return kExitFailed;
}
