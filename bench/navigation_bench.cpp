// Navigation cost: a crowd of agents wandering a 64 x 64 field with obstacles (time per frame),
// and building the surface of such a field.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_surface.h"
#include "platform/navigation/navigation_system.h"

namespace {

using namespace bb;

constexpr float kField = 64.f;
constexpr int kObstacles = 50;

// Picks a new random surface point whenever its agent has arrived.
class Wanderer : public Behaviour {
public:
    NavAgent* agent = nullptr;
    NavigationSystem* nav = nullptr;
    void Update() override {
        if (agent->hasPath() || agent->pathPending())
            return;
        Vector3 target;
        for (int tries = 0; tries < 8; ++tries) {
            Vector3 p{Random::Range(1.f, kField - 1.f), 0.f, Random::Range(1.f, kField - 1.f)};
            if (nav->SamplePosition(p, 2.f, target)) {
                agent->SetDestination(target);
                return;
            }
        }
    }
};

// A field of ground with obstacles scattered on it: one slab, or one tile per unit cell (as a
// level laid out from a colour map would be).
struct Field {
    NavigationSystem nav{4096};
    std::unique_ptr<Runtime> rt;
    NavigationSurface* surface = nullptr;

    explicit Field(bool tiles) {
        rt = std::make_unique<Runtime>();
        rt->AddSystem(&nav);
        Random::InitState(7);
        Scene& scene = ActiveScene();
        if (tiles) {
            for (int x = 0; x < static_cast<int>(kField); ++x)
                for (int z = 0; z < static_cast<int>(kField); ++z) {
                    GameObject* go = scene.CreateGameObject("Tile");
                    go->transform()->SetPosition({x + 0.5f, -0.5f, z + 0.5f});
                    go->AddComponent<NavGround>()->size = {1.f, 1.f, 1.f};
                }
        } else {
            GameObject* go = scene.CreateGameObject("Ground");
            go->transform()->SetPosition({kField * 0.5f, -0.5f, kField * 0.5f});
            go->AddComponent<NavGround>()->size = {kField, 1.f, kField};
        }
        for (int i = 0; i < kObstacles; ++i) {
            GameObject* go = scene.CreateGameObject("Obstacle");
            go->transform()->SetPosition(
                {Random::Range(4.f, kField - 4.f), 0.5f, Random::Range(4.f, kField - 4.f)});
            go->transform()->SetEulerAngles({0.f, Random::Range(0.f, 90.f), 0.f});
            go->AddComponent<NavObstacle>()->size = {Random::Range(1.f, 3.f), 1.f,
                                                     Random::Range(1.f, 3.f)};
        }
        surface = scene.CreateGameObject("Surface")->AddComponent<NavigationSurface>();
    }
    ~Field() { rt.reset(); }

    void AddWanderers(int count, NavAvoidance avoidance, float radius) {
        for (int i = 0; i < count; ++i) {
            Vector3 at;
            Vector3 p{Random::Range(1.f, kField - 1.f), 0.f, Random::Range(1.f, kField - 1.f)};
            if (!nav.SamplePosition(p, 3.f, at))
                continue;
            GameObject* go = ActiveScene().CreateGameObject("Agent");
            go->transform()->SetPosition(at);
            go->SetActive(false);
            auto* agent = go->AddComponent<NavAgent>();
            agent->radius = radius;
            agent->avoidance = avoidance;
            auto* w = go->AddComponent<Wanderer>();
            w->agent = agent;
            w->nav = &nav;
            go->SetActive(true);
        }
    }
};

// One frame (the frame loop with the wanderers' updates and the crowd step) of 2,000 agents.
void BM_CrowdFrame(benchmark::State& state) {
    Field field(false);
    field.surface->BuildNavMesh();
    const auto avoidance = static_cast<NavAvoidance>(state.range(0));
    field.AddWanderers(static_cast<int>(state.range(1)), avoidance, 0.3f);
    for (int i = 0; i < 120; ++i) field.rt->Tick(1.f / 60.f);  // settle into wandering
    for (auto _ : state) field.rt->Tick(1.f / 60.f);
    state.counters["agents"] = field.nav.placedAgentCount();
}
BENCHMARK(BM_CrowdFrame)
    ->ArgNames({"avoidance", "agents"})
    ->Args({static_cast<int>(NavAvoidance::None), 2000})
    ->Args({static_cast<int>(NavAvoidance::Low), 2000})
    ->Args({static_cast<int>(NavAvoidance::Medium), 2000})
    ->Args({static_cast<int>(NavAvoidance::Good), 2000})
    ->Args({static_cast<int>(NavAvoidance::Good), 50})
    ->Unit(benchmark::kMillisecond);

// Building the surface of the 64 x 64 field with 50 obstacles.
void BM_BuildSurface(benchmark::State& state) {
    Field field(state.range(0) != 0);
    for (auto _ : state) {
        if (!field.surface->BuildNavMesh())
            state.SkipWithError("the build failed");
    }
    state.counters["polygons"] = field.nav.lastBuild().polygons;
    state.counters["grid"] = field.nav.lastBuild().gridWidth;
}
BENCHMARK(BM_BuildSurface)->ArgName("tiles")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
