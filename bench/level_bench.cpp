// The play scene without rendering: one frame of the largest shipped level, and laying out a
// large colour map.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "apps/brambleby/game_session.h"
#include "bench/bench_session.h"
#include "data/level_so.h"
#include "data/persistent_keys.h"
#include "frontend/game_types.h"
#include "level/game_manager.h"
#include "level/level_generator.h"
#include "platform/content/template.h"
#include "platform/content/texture.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"
#include "platform/store/store.h"
#include "platform/ui/joystick.h"

namespace {

// One frame of play on the largest shipped level, the player walking in circles.
void BM_PlayFrame(benchmark::State& state) {
    GameSession session(BenchSessionOptions());
    if (!session.Open()) {
        state.SkipWithError("content did not open");
        return;
    }
    if (bb::Result<> r = session.PlayLevel(static_cast<int>(state.range(0))); !r) {
        state.SkipWithError(r.error().c_str());
        return;
    }
    // This comes after PlayLevel has succeeded, so a failed load leaves the function before
    // GameManager::instance is used.
    GameManager::instance->StartGame();
    GameManager::instance->CloseInstruction();
    // The search is done once, outside the timed loop. The pointers are reused in each frame, so
    // the joysticks have to outlive the loop.
    auto joysticks = bb::FindObjectsOfType<bb::Joystick>();
    int frame = 0;
    for (auto _ : state) {
        // The angle grows by 0.02 radians a frame, so a full circle takes about 314 frames, or 5.2
        // seconds of game time at 60 frames a second.
        float a = static_cast<float>(frame++) * 0.02f;
        for (bb::Joystick* j : joysticks) j->SetAxes(std::cos(a), std::sin(a));
        session.runtime().Tick(1.f / 60.f);
    }
    state.counters["objects"] = session.runtime().scenes().activeScene().objectCount();
}
BENCHMARK(BM_PlayFrame)->Arg(2)->Arg(8)->Unit(benchmark::kMicrosecond);

// Laying out a 128 × 128 map with 20 colour mappings (a quarter of the cells filled).
void BM_BuildLargeMap(benchmark::State& state) {
    bb::Log::SetMinimumLevel(bb::LogLevel::Warning);
    RegisterAllTypes(bb::TypeRegistry::Global());
    bb::ScopedStore store;
    std::vector<std::unique_ptr<bb::Template>> templates;
    std::vector<ColorToTemplate> mappings;
    // Mappings hold raw pointers to templates owned by the vector above, which must outlive each
    // build. Through unique_ptr the addresses stay put when that vector grows.
    for (int i = 0; i < 20; ++i) {
        templates.push_back(std::make_unique<bb::Template>());
        bb::GameObject* root =
            templates.back()->prototypes().CreateGameObject("Cell", nullptr, false);
        root->SetTag(i == 0 ? "coin" : "Untagged");
        templates.back()->SetRoot(root);
        mappings.push_back(
            {bb::Color{i / 20.f, 1.f - i / 20.f, 0.5f, 1.f}, templates.back().get()});
    }
    bb::Texture map(128, 128);
    // 7x + 3z is divisible by 4 exactly when x + z is, which gives 32 cells in each column and
    // 4,096 in all. Those sums select mappings 0, 4, 8, 12 and 16.
    for (int x = 0; x < 128; ++x)
        for (int z = 0; z < 128; ++z)
            if ((x * 7 + z * 3) % 4 == 0)
                map.SetPixel(x, z, mappings[(x + z) % 20].color);
    LevelSO level;
    level.map = &map;
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh runtime gives each iteration an empty scene; otherwise the cells of earlier
        // builds would pile up.
        auto rt = std::make_unique<bb::Runtime>();
        bb::Scene& scene = bb::ActiveScene();
        auto* gm = scene.CreateGameObject("GameManager")->AddComponent<GameManager>();
        gm->gameLevel = {&level};
        auto* builder = scene.CreateGameObject("Builder")->AddComponent<LevelGenerator>();
        builder->width = 2.f;
        builder->colorMappings = mappings;
        state.ResumeTiming();
        // Calling Start directly keeps the rest of a frame out of the figure.
        builder->Start();
        state.PauseTiming();
        // The teardown of thousands of objects happens with the timer paused.
        rt.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = 128 * 128;
}
BENCHMARK(BM_BuildLargeMap)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
