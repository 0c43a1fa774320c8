// Drawing the play scene offscreen at 540 × 960: frame time and draw calls, per shipped level,
// in play (start pressed, the panel gone) and at the start panel. On the software rasteriser
// the wall time depends on its thread count (LP_NUM_THREADS, by default one per core) and on
// what else the machine runs; the CPU column is the calling thread alone, `allThreadsMs` the
// whole process's processor time per frame (the rasteriser's threads do most of the work).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "apps/brambleby/game_session.h"
#include "bench/bench_session.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/render/bitmap.h"
#include "platform/render/egl/offscreen_context.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"

namespace {

constexpr int kLevels = 16;  // the shipped levels, 0 … 15

void DrawLevel(benchmark::State& state, bool pressStart) {
    GameSession session(BenchSessionOptions());
    if (!session.Open()) {
        state.SkipWithError("content did not open");
        return;
    }
    std::string why;
    auto context = bb::OffscreenContext::Create(540, 960, &why);
    if (!context) {
        state.SkipWithError(("no offscreen context: " + why).c_str());
        return;
    }
    bb::RenderSystem render;
    if (!render.Attach(context.get(), &why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const int level = static_cast<int>(state.range(0));
    if (bb::Result<> r = session.PlayLevel(level); !r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    bb::Runtime& rt = session.runtime();
    for (int i = 0; i < 30; ++i) rt.Tick(1.f / 60.f);
    if (pressStart) {
        // As the player does: the start button closes the panel and the camera settles.
        bb::GameObject* go = rt.scenes().Find("Canvas/StartPanel/StartButton");
        bb::Button* button = go ? go->GetComponent<bb::Button>() : nullptr;
        if (!button || !button->Click()) {
            state.SkipWithError("the start button could not be pressed");
            return;
        }
        for (int i = 0; i < 60; ++i) rt.Tick(1.f / 60.f);
    }
    // BB_BENCH_SHOT=DIR writes the measured frame of each case to DIR, to look at.
    if (const char* dir = std::getenv("BB_BENCH_SHOT")) {
        render.DrawNow(true);
        bb::WritePng(render.ReadPixels(), std::string(dir) + "/" + (pressStart ? "play" : "start") +
                                              std::to_string(level) + ".png");
    }
    // The first frames compile the shaders (the software rasteriser builds code per variant):
    // left out of the figure, or the first case measured in a process pays for all of them.
    for (int i = 0; i < 3; ++i) {
        render.DrawNow(true);
        render.Finish();
    }
    const std::clock_t cpuStart = std::clock();
    for (auto _ : state) {
        render.DrawNow(true);
        render.Finish();
    }
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    state.counters["allThreadsMs"] = cpuMs / static_cast<double>(state.iterations());
    state.counters["drawCalls"] = render.stats().drawCalls;
    state.counters["instances"] = render.stats().instances;
    state.counters["triangles"] = render.stats().triangles;
}

void BM_DrawPlayScene(benchmark::State& state) {
    DrawLevel(state, true);
}
void BM_DrawStartPanel(benchmark::State& state) {
    DrawLevel(state, false);
}
BENCHMARK(BM_DrawPlayScene)->DenseRange(0, kLevels - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawStartPanel)->DenseRange(0, kLevels - 1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
