// Rendering benchmark: a farm field of about 600 objects of 20 kinds drawn offscreen at
// 540 × 960, with draw calls, instances and triangles as counters.
//
//   render_bench [--png=FILE] [--sheet=FILE] [benchmark flags]
//     --png=FILE    also writes the benchmark scene as a PNG
//     --sheet=FILE  also writes every model of content/models side by side as a PNG
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/random.h"
#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_renderer.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_system.h"

namespace {

constexpr int kWidth = 540, kHeight = 960;

std::string ContentDir() {
    // Run from the repository root, or name it in BB_SOURCE_DIR.
    if (const char* dir = std::getenv("BB_SOURCE_DIR"))
        return std::string(dir) + "/content";
    return "content";
}

bb::GameObject* Place(const std::string& model, const bb::Vector3& at, float yaw = 0.f) {
    bb::GameObject* go = bb::ActiveScene().CreateGameObject(model);
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles({0.f, yaw, 0.f});
    auto* r = go->AddComponent<bb::ModelRenderer>();
    if (!r->SetModel(model))
        std::fprintf(stderr, "render_bench: model %s missing\n", model.c_str());
    return go;
}

bb::Camera* AddCamera(const bb::Vector3& at, const bb::Vector3& euler, float fov) {
    bb::GameObject* go = bb::ActiveScene().CreateGameObject("Main Camera");
    go->SetTag("MainCamera");
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles(euler);
    auto* cam = go->AddComponent<bb::Camera>();
    cam->SetFieldOfView(fov);
    cam->SetBackgroundColor({0.56f, 0.78f, 0.93f, 1.f});
    bb::GameObject* sun = bb::ActiveScene().CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50.f, -30.f, 0.f});
    sun->AddComponent<bb::Light>();
    return cam;
}

void Ground(float width, float depth) {
    bb::GameObject* g = bb::ActiveScene().CreateGameObject("Ground");
    g->transform()->SetPosition({0.f, -0.1f, depth * 0.5f - 2.f});
    g->transform()->SetLocalScale({width, 0.2f, depth});
    auto* r = g->AddComponent<bb::MeshRenderer>();
    r->SetColor({0.55f, 0.78f, 0.36f, 1.f});
    r->SetCastShadow(false);
}

// A 16 × 36 field of the game's things, fenced in, about 600 objects.
int BuildFarm() {
    bb::Random::InitState(7);
    const float halfW = 8.f, depth = 36.f;
    Ground(2.f * halfW + 2.f, depth + 2.f);
    int count = 1;
    for (float x = -halfW; x <= halfW; x += 1.f) {
        Place("fence", {x, 0.f, -1.5f});
        Place("fence", {x, 0.f, depth - 1.5f});
        count += 2;
    }
    for (float z = -1.f; z < depth - 1.5f; z += 1.f) {
        Place("fence", {-halfW - 0.5f, 0.f, z}, 90.f);
        Place("fence", {halfW + 0.5f, 0.f, z}, 90.f);
        count += 2;
    }
    Place("farmer", {0.f, 0.f, 1.f});
    Place("coop", {-5.f, 0.f, 3.f}, 30.f);
    Place("portal", {0.f, 0.f, depth - 4.f});
    count += 3;
    struct Kind {
        const char* model;
        int n;
    };
    const Kind kinds[] = {
        {"egg", 180},       {"coin", 90},       {"chick", 40}, {"hen", 3},        {"fox", 2},
        {"bush", 30},       {"spike_trap", 20}, {"slime", 12}, {"water", 20},     {"crate", 16},
        {"mystery_box", 6}, {"speed_boost", 5}, {"shield", 5}, {"frying_pan", 4}, {"tree", 18},
        {"rock", 22},       {"hay_bale", 12}};
    for (const Kind& k : kinds) {
        for (int i = 0; i < k.n; ++i) {
            float x = std::round(bb::Random::Range(-halfW + 1.f, halfW - 1.f));
            float z = std::round(bb::Random::Range(1.f, depth - 3.f));
            Place(k.model, {x, 0.f, z}, bb::Random::Range(0.f, 360.f));
            ++count;
        }
    }
    return count;
}

struct Fixture {
    std::unique_ptr<bb::OffscreenContext> context;
    std::unique_ptr<bb::Runtime> runtime;
    std::unique_ptr<bb::RenderSystem> render;
    std::string error;
    int objects = 0;

    bool Make() {
        bb::ModelLibrary::SetDirectory(ContentDir() + "/models");
        context = bb::OffscreenContext::Create(kWidth, kHeight, &error);
        if (!context)
            return false;
        runtime = std::make_unique<bb::Runtime>();
        render = std::make_unique<bb::RenderSystem>();
        if (!render->Attach(context.get(), &error))
            return false;
        objects = BuildFarm();
        AddCamera({0.f, 11.f, -1.f}, {52.f, 0.f, 0.f}, 60.f);
        return true;
    }
    ~Fixture() {
        if (render)
            render->Attach(nullptr);
    }
};

void BM_RenderFarm(benchmark::State& state) {
    Fixture f;
    if (!f.Make()) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    f.render->SetSamples(static_cast<int>(state.range(0)));
    f.render->DrawNow();  // first frame builds the buffers
    f.render->Finish();
    for (auto _ : state) {
        f.render->DrawNow();
        f.render->Finish();
    }
    const bb::RenderStats& s = f.render->stats();
    state.counters["objects"] = f.objects;
    state.counters["drawCalls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = s.triangles;
}
BENCHMARK(BM_RenderFarm)->Arg(1)->Arg(4)->ArgName("samples")->Unit(benchmark::kMillisecond);

// Gathering the frame from the scene alone (no drawing).
void BM_GatherFarm(benchmark::State& state) {
    bb::Runtime runtime;
    bb::ModelLibrary::SetDirectory(ContentDir() + "/models");
    int objects = BuildFarm();
    bb::Camera* camera = AddCamera({0.f, 11.f, -1.f}, {52.f, 0.f, 0.f}, 60.f);
    bb::RenderFrame frame;
    bb::RenderSettings settings;
    std::vector<bb::Scene*> scenes{&bb::ActiveScene()};
    for (auto _ : state) {
        bb::BuildFrame(frame, scenes, camera, settings, kWidth, kHeight);
        benchmark::DoNotOptimize(frame.instanceCount());
    }
    state.counters["objects"] = objects;
    state.counters["instances"] = frame.instanceCount();
}
BENCHMARK(BM_GatherFarm)->Unit(benchmark::kMicrosecond);

bool WritePicture(const std::string& path) {
    Fixture f;
    if (!f.Make()) {
        std::fprintf(stderr, "render_bench: %s\n", f.error.c_str());
        return false;
    }
    std::string error;
    if (!f.render->CaptureToPng(path, kWidth, kHeight, &error)) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return false;
    }
    std::printf("render_bench: wrote %s (%d objects, %d draw calls)\n", path.c_str(), f.objects,
                f.render->stats().drawCalls);
    return true;
}

// Every model in a grid, seen from the game's usual angle.
bool WriteSheet(const std::string& path) {
    const std::string dir = ContentDir() + "/models";
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".json")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    bb::ModelLibrary::SetDirectory(dir);
    bb::Runtime runtime;
    bb::RenderSystem render;
    const int columns = 5;
    const float spacing = 2.6f;
    const int rows = static_cast<int>((names.size() + columns - 1) / columns);
    for (std::size_t i = 0; i < names.size(); ++i) {
        float x = (static_cast<float>(i % columns) - (columns - 1) * 0.5f) * spacing;
        float z = static_cast<float>(rows - 1 - static_cast<int>(i / columns)) * spacing;
        Place(names[i], {x, 0.f, z}, 200.f);
        std::printf("%2zu %s\n", i, names[i].c_str());
    }
    Ground(columns * spacing + 2.f, rows * spacing + 4.f);
    float midZ = (rows - 1) * spacing * 0.5f;
    AddCamera({0.f, 13.f, midZ - 9.5f}, {52.f, 0.f, 0.f}, 55.f);
    std::string error;
    if (!render.CaptureToPng(path, 1000, 1200, &error)) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return false;
    }
    std::printf("render_bench: wrote %s (%zu models)\n", path.c_str(), names.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--png=", 6) == 0) {
            if (!WritePicture(argv[i] + 6))
                return 1;
        } else if (std::strncmp(argv[i], "--sheet=", 8) == 0) {
            if (!WriteSheet(argv[i] + 8))
                return 1;
        } else {
            rest.push_back(argv[i]);
        }
    }
    int n = static_cast<int>(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
