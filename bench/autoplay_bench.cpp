// The bot playing a shipped level headless, start button to portal: how many times faster than
// real time a whole playthrough runs, and the bot's own share of it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "apps/brambleby/game_session.h"
#include "autoplay/autoplay_bot.h"
#include "autoplay/field_grid.h"
#include "bench/bench_session.h"
#include "data/persistent_keys.h"
#include "level/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
using Clock = std::chrono::steady_clock;

// One playthrough per iteration; the scene is loaded outside the timing.
void BM_AutoplayLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    double played = 0.0, botSeconds = 0.0, wallSeconds = 0.0;
    std::int64_t frames = 0, wins = 0;
    std::uint64_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        SessionOptions o = BenchSessionOptions();
        o.seed = seed;
        auto session = std::make_unique<GameSession>(o);
        if (!session->Open()) {
            state.SkipWithError("content did not open");
            return;
        }
        keys::Write(keys::CurrentLevelID, level);
        bb::Runtime& rt = session->runtime();
        rt.scenes().LoadScene("BuildScene");
        rt.Tick(kFrame);
        AutoplayBot bot(seed++);
        state.ResumeTiming();

        const Clock::time_point start = Clock::now();
        Clock::duration inBot{};
        int frame = 0;
        GameManager* gm = GameManager::instance.get();
        while (frame < 60 * 120 && gm && !gm->gameWon && !gm->gameOver) {
            const Clock::time_point t0 = Clock::now();
            bot.Act(rt, kFrame);
            inBot += Clock::now() - t0;
            rt.Tick(kFrame);
            ++frame;
            gm = GameManager::instance.get();
        }
        wallSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        botSeconds += std::chrono::duration<double>(inBot).count();
        played += frame * static_cast<double>(kFrame);
        frames += frame;
        wins += gm && gm->gameWon ? 1 : 0;

        state.PauseTiming();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["x_realtime"] = wallSeconds > 0.0 ? played / wallSeconds : 0.0;
    state.counters["bot_share"] = wallSeconds > 0.0 ? botSeconds / wallSeconds : 0.0;
    state.counters["us_per_frame"] = frames ? 1e6 * wallSeconds / static_cast<double>(frames) : 0.0;
    state.counters["bot_us_per_frame"] =
        frames ? 1e6 * botSeconds / static_cast<double>(frames) : 0.0;
    state.counters["won"] = static_cast<double>(wins) / static_cast<double>(state.iterations());
    state.counters["seconds_played"] = played / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoplayLevel)->DenseRange(0, 15)->Unit(benchmark::kMillisecond)->Iterations(5);

// One flood of the route grid over a field the size of the shipped levels (13 × 14 cells, nodes
// a unit apart): fenced round, a few rocks, a slime patch and a hen's danger.
void BM_FieldFlood(benchmark::State& state) {
    FieldGrid g;
    g.Reset({-2.f, -2.f, 26.f, 28.f}, 1.f);
    for (int c = 0; c <= 12; ++c) {
        g.AddWall(GroundRect::Around(2.f * c, 0.f, 1.f, 1.f), 0.55f);
        g.AddWall(GroundRect::Around(2.f * c, 26.f, 1.f, 1.f), 0.55f);
    }
    for (int r = 0; r <= 13; ++r) {
        g.AddWall(GroundRect::Around(0.f, 2.f * r, 1.f, 1.f), 0.55f);
        g.AddWall(GroundRect::Around(24.f, 2.f * r, 1.f, 1.f), 0.55f);
    }
    g.AddDeadly(GroundRect::Around(8.f, 12.f, 0.8f, 0.8f), 0.8f);
    g.AddDeadly(GroundRect::Around(16.f, 8.f, 0.8f, 0.8f), 0.8f);
    g.AddSlow({4.f, 14.f, 10.f, 18.f}, 0.45f, 3.5f);
    g.AddDanger(14.f, 16.f, 1.9f, 4.1f, 12.f);
    for (auto _ : state) {
        g.Flood({12.f, 0.f, 2.f});
        benchmark::DoNotOptimize(g.CostTo({4.f, 0.f, 22.f}));
    }
    state.counters["nodes"] = g.settled();
}
BENCHMARK(BM_FieldFlood)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
