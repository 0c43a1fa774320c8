// Frame loop overhead: behaviour ticks and routine resumes.
#include <benchmark/benchmark.h>

#include "platform/core/runtime.h"
#include "platform/routines/routine.h"

namespace {

struct Empty : bb::Behaviour {
    void Update() override {}
};

struct Holder : bb::Behaviour {};

// One frame with N behaviours whose frame tick does nothing; reports time per behaviour.
void BM_BehaviourTick(benchmark::State& state) {
    bb::Runtime rt;
    const int n = static_cast<int>(state.range(0));
    bb::GameObject* go = bb::ActiveScene().CreateGameObject("many");
    for (int i = 0; i < n; ++i) go->AddComponent<Empty>();
    rt.Tick(0.001f);
    for (auto _ : state) rt.Tick(0.001f);
    state.counters["ns_per_behaviour"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_BehaviourTick)->Arg(10000);

bb::Routine EveryFrame() {
    for (;;) co_await bb::NextFrame{};
}

// One frame with N routines each resumed once per frame; reports time per resume.
void BM_RoutineResume(benchmark::State& state) {
    bb::Runtime rt;
    const int n = static_cast<int>(state.range(0));
    auto* h = bb::ActiveScene().CreateGameObject("owner")->AddComponent<Holder>();
    for (int i = 0; i < n; ++i) h->StartRoutine(EveryFrame());
    rt.Tick(0.001f);
    for (auto _ : state) rt.Tick(0.001f);
    state.counters["ns_per_resume"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
