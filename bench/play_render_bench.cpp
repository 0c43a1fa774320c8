// Drawing the play scene offscreen at 540 × 960: frame time and draw calls, per shipped level.
#include <benchmark/benchmark.h>

#include "apps/brambleby/game_session.h"
#include "bench/bench_session.h"
#include "data/persistent_keys.h"
#include "level/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/render/egl/offscreen_context.h"
#include "platform/render/render_system.h"

namespace {

void BM_DrawPlayScene(benchmark::State& state) {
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
    if (bb::Result<> r = session.PlayLevel(static_cast<int>(state.range(0))); !r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    GameManager::instance->StartGame();
    GameManager::instance->CloseInstruction();
    for (int i = 0; i < 30; ++i) session.runtime().Tick(1.f / 60.f);
    for (auto _ : state) {
        render.DrawNow(true);
        render.Finish();
    }
    state.counters["drawCalls"] = render.stats().drawCalls;
    state.counters["instances"] = render.stats().instances;
    state.counters["triangles"] = render.stats().triangles;
}
BENCHMARK(BM_DrawPlayScene)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
