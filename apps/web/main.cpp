// The game in a browser page: the same session and frame loop as the desktop window, on the
// page's canvas (WebGL2 and its touches), emscripten's OpenAL, and saved data on IndexedDB.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "apps/brambleby/game_session.h"
#include "apps/brambleby/play_scene_checks.h"
#include "apps/web/page_state.h"
#include "autoplay/autoplay_bot.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/render/render_system.h"
#include "platform/render/resolution_scaler.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store.h"
#include "platform/window/canvas/canvas_window.h"

#ifndef BB_WEB_CONTENT_DIR
#define BB_WEB_CONTENT_DIR "/content"
#endif

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kDataDir = "/data";  // mounted on IndexedDB by the page (pre.js)
constexpr std::size_t kFramesKept = 1200;

struct Options {
    std::optional<int> level;
    std::optional<std::string> scene;
    bool autoplay = false;
    std::uint64_t seed = 1;
};

struct WebGame {
    std::unique_ptr<GameSession> session;
    std::unique_ptr<bb::CanvasWindow> window;
    bb::RenderSystem render;
    std::optional<AutoplayBot> bot;
    PageFeel feel;
    bb::ResolutionScaler scaler;
    double last = 0.0;
    bool shown = false;
    // Milliseconds between frames, and spent in each frame's tick (input to drawing).
    std::deque<double> intervals, work;
};

WebGame* game = nullptr;

// The page's side (pre.js): the message in place of the game, the first frame's mark and the
// game's quitting. (The store's file reaches IndexedDB through the build's store backend, after
// each durable write.)
EM_JS(void, PageFatal, (const char* message), { Module['bbFatal'](UTF8ToString(message)); });
EM_JS(void, PageFirstFrame, (), { Module['bbFirstFrame'](); });
EM_JS(void, PageQuit, (), { Module['bbQuit'](); });
EM_JS(void, PagePlaying, (int playing), { Module['bbPlaying'](!!playing); });
EM_JS(void, PageBuzz, (const int* pattern, int count),
      { Module['bbBuzz'](Array.from(HEAP32.subarray(pattern >> 2, (pattern >> 2) + count))); });

void Fatal(const std::string& message) {
    bb::Log::Error(message);
    PageFatal(message.c_str());
}

void Keep(std::deque<double>& list, double value) {
    list.push_back(value);
    while (list.size() > kFramesKept) list.pop_front();
}

void Frame() {
    WebGame& g = *game;
    bb::Runtime& rt = g.session->runtime();
    g.window->PollEvents();
    const double start = emscripten_get_now();
    const float delta = g.last > 0.0 ? static_cast<float>((start - g.last) / 1000.0) : 1.f / 60.f;
    if (g.last > 0.0)
        Keep(g.intervals, start - g.last);
    // A dense screen on a slow device draws the world at a lower resolution (the interface stays
    // sharp) so the frames keep coming in time.
    g.render.SetWorldScale(
        g.scaler.Update(g.last > 0.0 ? start - g.last : 0.0, g.window->pixelRatio()));
    g.last = start;
    if (g.bot)
        g.bot->Act(rt, bb::Time::unscaledDeltaTime());
    rt.Tick(delta);
    Keep(g.work, emscripten_get_now() - start);
    const bool wasPlaying = g.feel.playing;
    g.feel.Step();
    if (g.feel.playing != wasPlaying)
        PagePlaying(g.feel.playing ? 1 : 0);
    if (!g.feel.buzz.empty())
        PageBuzz(g.feel.buzz.data(), static_cast<int>(g.feel.buzz.size()));
    if (!g.shown) {
        g.shown = true;
        PageFirstFrame();
    }
    if (rt.quitRequested()) {
        // A page is not closed by its game: the game stops and the page says how to come back.
        rt.ApplicationQuit();
        emscripten_cancel_main_loop();
        PageQuit();
    }
}

Options ParseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--level" && hasValue)
            o.level = std::atoi(argv[++i]);
        else if (a == "--seed" && hasValue)
            o.seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--scene" && hasValue)
            o.scene = argv[++i];
        else if (a == "--autoplay")
            o.autoplay = true;
        else
            bb::Log::Warning("the page ignores the option '" + a + "'");
    }
    return o;
}

bool Start(const Options& o) {
    SessionOptions so;
    so.contentDir = BB_WEB_CONTENT_DIR;
    so.dataDir = kDataDir;
    so.seed = o.seed;
    so.soundDevice = true;
    so.preload = true;
    game->session = std::make_unique<GameSession>(so);
    if (bb::Result<> r = game->session->Open(); !r) {
        Fatal("The game could not start: " + r.error());
        return false;
    }
    std::string error;
    game->window = bb::CanvasWindow::Create(kCanvas, &error);
    if (!game->window) {
        Fatal(error);
        return false;
    }
    bb::Runtime& rt = game->session->runtime();
    game->window->SetInputFeed(&game->session->input());
    // The page being hidden is the phone's app going to the background.
    game->window->SetPauseHandler([&rt](bool paused) { rt.ApplicationPause(paused); });
    if (!game->render.Attach(game->window.get(), &error)) {
        Fatal("The renderer could not start on WebGL2: " + error);
        return false;
    }
    game->render.SetFrameSamples(4);
    rt.AddSystem(&game->render);
    bool loading = false;
    if (o.level || o.autoplay) {
        const std::unique_ptr<bb::KeyValueStore> scratch = bb::KeyValueStore::OpenInMemory();
        const PlaySceneLoad load =
            LoadCheckedPlayScene(rt, o.level, nullptr, nullptr, *scratch, 1.f / 60.f);
        loading = load.loaded;
        if (!load.error.empty()) {
            bb::Store::Use(&game->session->store());  // the scratch store goes with this block
            Fatal(load.error);
            return false;
        }
    } else {
        loading = o.scene ? rt.scenes().LoadScene(*o.scene) : rt.scenes().LoadScene(0);
    }
    if (!loading) {
        Fatal("The content has no scene '" + o.scene.value_or("BuildScene") + "'");
        return false;
    }
    if (o.autoplay)
        game->bot.emplace(o.seed);
    return true;
}

std::string Times(const std::deque<double>& list) {
    return nlohmann::json(std::vector<double>(list.begin(), list.end())).dump();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* bb_web_state() {
    static std::string text;
    if (!game || !game->session) {
        text = "{}";
        return text.c_str();
    }
    nlohmann::json state = PageState(game->session->runtime());
    state["canvas"] = {{"width", game->window ? game->window->width() : 0},
                       {"height", game->window ? game->window->height() : 0},
                       {"pixelRatio", game->window ? game->window->pixelRatio() : 1.0},
                       {"worldScale", game->render.worldScale()},
                       {"hidden", game->window && game->window->hidden()}};
    text = state.dump();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* bb_web_frame_times() {
    static std::string text;
    text = game ? "{\"interval\":" + Times(game->intervals) + ",\"work\":" + Times(game->work) + "}"
                : "{}";
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE void bb_web_reset_frame_times() {
    if (game) {
        game->intervals.clear();
        game->work.clear();
    }
}

}  // extern "C"

int main(int argc, char** argv) {
    game = new WebGame();  // lives as long as the page
    if (!Start(ParseOptions(argc, argv)))
        return 1;
    // The browser calls the frame at the display's rate; main returns, the game runs on.
    emscripten_set_main_loop(Frame, 0, 0);
    return 0;
}
