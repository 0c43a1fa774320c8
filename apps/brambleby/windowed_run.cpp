#include "apps/brambleby/windowed_run.h"

#include <chrono>
#include <memory>
#include <optional>

#include "apps/brambleby/game_session.h"
#include "apps/brambleby/headless_run.h"
#include "apps/brambleby/play_scene_checks.h"
#include "apps/brambleby/stop_signal.h"
#include "apps/brambleby/window_settings.h"
#include "autoplay/autoplay_bot.h"
#include "data/level_so.h"
#include "data/persistent_keys.h"
#include "frontend/dev_mode.h"
#include "level/game_manager.h"
#include "platform/content/asset_database.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/render_system.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store.h"
#include "platform/window/window.h"

namespace {

// A screen nobody has touched for this long draws at the rest rate.
constexpr double kRestAfterSeconds = 2.0;
constexpr double kRestRate = 30.0;

}  // namespace

int RunWindowed(const WindowedOptions& o, std::string& error) {
    CatchStopSignals();
    SessionOptions so;
    so.contentDir = GameSession::DefaultContentDir();
    so.dataDir = o.dataDir;
    so.seed = o.seed;
    so.soundDevice = true;
    so.preload = true;
    GameSession session(so);
    if (bb::Result<> r = session.Open(); !r) {
        error = r.error();
        return session.FolderHeld() ? kExitFolderHeld : kExitFailed;
    }
    DevMode::enabled = o.dev;
    if (!session.backends().openWindow) {
        error = "this build shows no window";
        return 1;
    }
    bb::WindowOptions wo;
    const std::filesystem::path placementFile = WindowPlacementFile(o.dataDir);
    if (o.size) {
        wo.width = o.size->first;
        wo.height = o.size->second;
    } else if (const std::optional<WindowPlacement> saved = ReadWindowPlacement(placementFile)) {
        wo.width = saved->width;
        wo.height = saved->height;
        wo.maximized = saved->maximized;
    }
    std::unique_ptr<bb::Window> window = session.backends().openWindow(wo, &error);
    if (!window)
        return 1;
    window->SetInputFeed(&session.input());
    bb::RenderSystem render(session.backends().makeOffscreenContext);
    if (!render.Attach(window.get(), &error))
        return 1;
    bb::Runtime& rt = session.runtime();
    rt.AddSystem(&render);
    const bool play = o.level || o.levelFile || o.autoplay;
    LevelSO* replacement = nullptr;
    if (o.levelFile) {
        bb::Result<bb::DataAsset*> asset = session.assets().LoadAssetFile(*o.levelFile);
        if (!asset) {
            error = asset.error();
            return 2;
        }
        replacement = dynamic_cast<LevelSO*>(asset.value());
        if (!replacement) {
            error = *o.levelFile + ": expected a LevelSO asset";
            return 2;
        }
    }
    bool loading = false;
    if (play) {
        // The first frame of the play scene shows whether the level asked for can be played.
        const std::unique_ptr<bb::KeyValueStore> scratch = bb::KeyValueStore::OpenInMemory();
        const PlaySceneLoad load =
            LoadCheckedPlayScene(rt, o.level, replacement, nullptr, *scratch, 1.f / 60.f);
        loading = load.loaded;
        if (!load.error.empty()) {
            bb::Store::Use(&session.store());  // the session lets go of it as it closes
            error = load.error;
            rt.RemoveSystem(&render);
            return 2;
        }
    } else {
        loading = o.scene ? rt.scenes().LoadScene(*o.scene) : rt.scenes().LoadScene(0);
    }
    if (!loading) {
        error = "the content has no scene '" +
                (play ? std::string("BuildScene") : o.scene.value_or("at build index 0")) + "'";
        rt.RemoveSystem(&render);
        return 1;
    }
    std::optional<AutoplayBot> bot;
    if (o.autoplay)
        bot.emplace(o.seed);
    // The size the window had when last not maximised: a maximised window is kept as maximised
    // over that size, so that it comes back to it when the player restores it next time.
    WindowPlacement kept{wo.maximized ? wo.width : window->windowWidth(),
                         wo.maximized ? wo.height : window->windowHeight(), false};
    // A screen at rest (nothing touched or pressed for two seconds, no level being played) draws
    // 30 frames a second instead of the display's, which halves what an idle menu costs; the
    // next touch, click, key or pointer move brings the full rate back on the next frame.
    double lastInput = 0.0;
    bb::Vector2 lastPointer = bb::Input::mousePosition();
    const auto frameRate = [&]() -> double {
        const double now = bb::Time::realtimeAsDouble();
        const bb::Vector2 pointer = bb::Input::mousePosition();
        if (bb::Input::anyKey() || bb::Input::touchCount() > 0 || bb::Input::GetMouseButton(0) ||
            pointer != lastPointer)
            lastInput = now;
        lastPointer = pointer;
        const GameManager* gm = GameManager::instance.get();
        const bool playing = gm && gm->hasGamestarted && !gm->gameOver;
        return playing || bot || now - lastInput < kRestAfterSeconds ? 0.0 : kRestRate;
    };
    const auto started = std::chrono::steady_clock::now();
    bb::RunWindowLoop(
        rt, *window,
        [&] {
            if (bot)
                bot->Act(rt, bb::Time::unscaledDeltaTime());
            if (!window->maximized() && window->windowWidth() > 0 && window->windowHeight() > 0)
                kept = {window->windowWidth(), window->windowHeight(), false};
            // A stop signal (the session ending, Ctrl+C) closes the game as its Quit button does.
            if (StopRequested())
                return false;
            const std::chrono::duration<double> elapsed =
                std::chrono::steady_clock::now() - started;
            return !o.maxSeconds || elapsed.count() < *o.maxSeconds;
        },
        frameRate);
    if (const char* stop = StopSignalName())
        bb::Log::Warning(std::string("closing on ") + stop);
    rt.ApplicationQuit();
    kept.maximized = window->maximized();
    if (kept.width > 0 && kept.height > 0 && !WriteWindowPlacement(placementFile, kept))
        bb::Log::Warning("the window's size cannot be kept in " + placementFile.string());
    rt.RemoveSystem(&render);
    if (session.store().LostWrites()) {
        error = "the game's progress could not be saved in the data folder (the store said why)";
        return kExitNotSaved;
    }
    return kExitPlayed;
}
