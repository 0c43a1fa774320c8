// Physics: one step among 5,000 static colliders (a third of them triggers) with one moving body,
// and single queries against the same field.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

struct ContactCounter : bb::Behaviour, bb::ContactListener {
    long hooks = 0;
    void OnTriggerEnter(bb::Collider&) override { ++hooks; }
    void OnTriggerStay(bb::Collider&) override { ++hooks; }
    void OnTriggerExit(bb::Collider&) override { ++hooks; }
    void OnCollisionEnter(const bb::Collision&) override { ++hooks; }
};

constexpr int kColliders = 5000;
constexpr int kSide = 71;  // 71 × 71 cells of 2 units hold the 5,000 colliders
constexpr float kCell = 2.f;

// A field of static colliders: solid boxes, trigger boxes and trigger spheres in turn.
struct Field {
    bb::Runtime runtime;
    bb::PhysicsWorld world;
    bb::Rigidbody* mover = nullptr;
    ContactCounter* counter = nullptr;

    explicit Field(bool kinematicMover) {
        runtime.AddSystem(&world);
        bb::Scene& scene = bb::ActiveScene();
        for (int i = 0; i < kColliders; ++i) {
            bb::GameObject* go = scene.CreateGameObject("c");
            go->transform()->SetPosition({(i % kSide) * kCell, 0.f, (i / kSide) * kCell});
            if (i % 3 == 2) {
                auto* s = go->AddComponent<bb::SphereCollider>();
                s->SetRadius(0.6f);
                s->SetIsTrigger(true);
            } else {
                auto* b = go->AddComponent<bb::BoxCollider>();
                b->SetSize({0.8f, 0.8f, 0.8f});
                b->SetIsTrigger(i % 3 == 1);
            }
        }
        bb::GameObject* body = scene.CreateGameObject("mover");
        body->transform()->SetPosition({kSide * kCell * 0.5f, 1.f, kSide * kCell * 0.5f});
        mover = body->AddComponent<bb::Rigidbody>();
        mover->SetIsKinematic(kinematicMover);
        mover->SetUseGravity(false);
        auto* capsule = body->AddComponent<bb::CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(2.f);
        counter = body->AddComponent<ContactCounter>();
        runtime.Tick(0.02f);  // everything in, one step done
    }

    // A point on a wide circle across the field, one step further each call.
    bb::Vector3 NextPoint() {
        ++step;
        float a = static_cast<float>(step) * 0.01f;
        float r = kSide * kCell * 0.3f;
        float c = kSide * kCell * 0.5f;
        return {c + r * std::cos(a), 0.f, c + r * std::sin(a)};
    }
    long step = 0;
};

// One physics step with the moving body walked through the field (trigger hooks included).
void BM_StepAmong5000(benchmark::State& state) {
    Field field(state.range(0) != 0);
    for (auto _ : state) {
        field.mover->MovePosition(field.NextPoint());
        field.world.FixedStep(0.02f);
    }
    state.counters["hooks_per_step"] =
        static_cast<double>(field.counter->hooks) / static_cast<double>(state.iterations());
    state.SetLabel(state.range(0) ? "kinematic body" : "dynamic body");
}
BENCHMARK(BM_StepAmong5000)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// The same step with nothing asked to move: the fixed cost of 5,000 colliders.
void BM_IdleStepAmong5000(benchmark::State& state) {
    Field field(true);
    for (auto _ : state) field.world.FixedStep(0.02f);
}
BENCHMARK(BM_IdleStepAmong5000)->Unit(benchmark::kMicrosecond);

// One sphere overlap (radius 1.5, a few colliders in reach) among the 5,000.
void BM_OverlapSphereAmong5000(benchmark::State& state) {
    Field field(true);
    std::size_t found = 0;
    for (auto _ : state) {
        std::vector<bb::Collider*> hits = field.world.OverlapSphere(field.NextPoint(), 1.5f);
        found += hits.size();
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OverlapSphereAmong5000);

// One ray cast 20 units down and across the field among the 5,000.
void BM_RaycastAmong5000(benchmark::State& state) {
    Field field(true);
    bb::RaycastHit hit;
    long hits = 0;
    for (auto _ : state) {
        bb::Vector3 p = field.NextPoint();
        hits += field.world.Raycast(p + bb::Vector3(0.f, 5.f, 0.f), {1.f, -0.3f, 0.4f}, hit, 20.f);
    }
    state.counters["hit_rate"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RaycastAmong5000);

}  // namespace

BENCHMARK_MAIN();
