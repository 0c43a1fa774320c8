// Every screen change of the game, on the wall clock: a cold start to the menu, then each way
// between the screens tapped as a player taps, with every frame drawn offscreen at 540 × 960
// (when an offscreen context exists) and paced to 60 Hz. Prints, per way, the seconds from the
// tap to the first frame of the next screen (it takes taps from then on), to the end of its
// fade-in, and the longest frame on the way; median and worst of the runs.
//
//   transition_bench [--runs N] [--no-draw]      (5 runs by default)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "apps/brambleby/game_session.h"
#include "apps/brambleby/screen_walk.h"
#include "bench/bench_session.h"
#include "platform/core/runtime.h"
#include "platform/render/egl/offscreen_context.h"
#include "platform/render/render_system.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    std::vector<double> input, clear, frame;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}
double Worst(const std::vector<double>& v) {
    return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
}

void PrintRow(const std::string& name, const Figures& f) {
    std::printf("%-22s %7.3f %7.3f   %7.3f %7.3f   %7.1f\n", name.c_str(), Median(f.input),
                Worst(f.input), Median(f.clear), Worst(f.clear), 1000.0 * Worst(f.frame));
}

// A session drawing every frame offscreen, as the window would.
SessionOptions Options() {
    SessionOptions o = BenchSessionOptions();
    o.preload = true;  // as the game does in a window
    return o;
}

struct DrawnSession {
    GameSession session{Options()};
    std::unique_ptr<bb::GraphicsContext> context;
    bb::RenderSystem render;
    ScreenWalker walker{session, true};

    bool Open(std::string* why, bool draw) {
        if (!session.Open()) {
            *why = "content did not open";
            return false;
        }
        if (!draw)
            return true;
        context = bb::OffscreenContext::Create(540, 960, why);
        if (context && render.Attach(context.get(), why)) {
            session.runtime().AddSystem(&render);
            walker.afterFrame = [this] { render.Finish(); };
        } else {
            std::fprintf(stderr, "transition_bench: frames not drawn (%s)\n", why->c_str());
        }
        return true;
    }
    ~DrawnSession() {
        if (render.hasContext())
            session.runtime().RemoveSystem(&render);
    }
};

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    bool draw = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--no-draw") == 0)
            draw = false;
    }
    std::printf("%-22s %15s   %15s   %7s\n", "", "tap > input (s)", "tap > clear (s)", "frame");
    std::printf("%-22s %7s %7s   %7s %7s   %7s\n", "way", "median", "worst", "median", "worst",
                "max ms");

    // Cold start: from a new session (content, store, services, the renderer) to the menu.
    Figures cold;
    for (int r = 0; r < runs; ++r) {
        const Clock::time_point start = Clock::now();
        DrawnSession s;
        std::string why;
        if (!s.Open(&why, draw)) {
            std::fprintf(stderr, "transition_bench: %s\n", why.c_str());
            return 1;
        }
        bb::SceneManager& scenes = s.session.runtime().scenes();
        scenes.LoadScene(0);
        double worst = 0.0;
        bool inMenu = false;
        for (double t = 0.0; t < 10.0;) {
            s.walker.Frame();
            worst = std::max(worst, s.walker.lastFrameWork());
            t = std::chrono::duration<double>(Clock::now() - start).count();
            if (!inMenu && scenes.activeScene().name() == "MainLevel" && !scenes.hasPendingLoad()) {
                inMenu = true;
                cold.input.push_back(t);
            }
            if (inMenu && s.walker.SceneClear()) {
                cold.clear.push_back(t);
                break;
            }
        }
        cold.frame.push_back(worst);
    }
    PrintRow("cold start > menu", cold);

    DrawnSession s;
    std::string why;
    if (!s.Open(&why, draw)) {
        std::fprintf(stderr, "transition_bench: %s\n", why.c_str());
        return 1;
    }
    int failures = 0;
    for (const ScreenWay& way : ScreenWays()) {
        Figures f;
        for (int r = 0; r < runs; ++r) {
            if (bb::Result<> ready = s.walker.Prepare(way); !ready) {
                std::fprintf(stderr, "%s: %s\n", way.name.c_str(), ready.error().c_str());
                ++failures;
                break;
            }
            bb::Result<WayResult> taken = s.walker.Take(way);
            if (!taken || taken.value().scene != way.to) {
                std::fprintf(stderr, "%s: did not land on %s\n", way.name.c_str(), way.to.c_str());
                ++failures;
                break;
            }
            f.input.push_back(taken.value().tapToInput);
            f.clear.push_back(taken.value().tapToClear);
            f.frame.push_back(taken.value().worstFrame);
        }
        PrintRow(way.name, f);
    }
    return failures == 0 ? 0 : 1;
}
