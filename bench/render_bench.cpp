// Rendering benchmark: a farm field of about 600 objects of 20 kinds drawn offscreen at
// 540 × 960, with draw calls, instances and triangles as counters.
//
//   render_bench [--png=FILE] [--sheet=FILE] [benchmark flags]
//     --png=FILE    also writes the benchmark scene as a PNG
//     --hud=FILE    also writes the play screen's interface alone as a PNG
//     --sprites=FILE  also writes every procedurally drawn sprite as a PNG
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
#include "platform/render/egl/offscreen_context.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_renderer.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/floating_text.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace {

// The farm benchmarks, --png and --hud share this portrait size. The sprite and model sheets pass
// their own sizes to CaptureToPng.
constexpr int kWidth = 540, kHeight = 960;

std::string ContentDir() {
    // Run from the repository root, or name it in BB_SOURCE_DIR.
    if (const char* dir = std::getenv("BB_SOURCE_DIR"))
        return std::string(dir) + "/content";
    return "content";
}

// Needs a live runtime, because the object goes into the active scene, and the model directory set
// beforehand. The yaw is in degrees. A missing model is only reported on stderr: the object stays
// in the scene, is returned as usual and still counts in BuildFarm's total.
bb::GameObject* Place(const std::string& model, const bb::Vector3& at, float yaw = 0.f) {
    bb::GameObject* go = bb::ActiveScene().CreateGameObject(model);
    go->transform()->SetPosition(at);
    go->transform()->SetEulerAngles({0.f, yaw, 0.f});
    auto* r = go->AddComponent<bb::ModelRenderer>();
    if (!r->SetModel(model))
        std::fprintf(stderr, "render_bench: model %s missing\n", model.c_str());
    return go;
}

// Sets up the light as well as the camera, so a scene needs just this one call to be lit. The
// camera is returned for callers that change its background or, like BM_GatherFarm, hand it to
// BuildFrame themselves.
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

// The slab is 0.2 thick and centred at y = -0.1, so its top lies at height 0, where the models
// stand. It runs from z = -2 to depth - 2: the farm passes 38 and gets ground from -2 to 36.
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
    // A fixed seed gives the same field in every run, without which draw calls and triangle counts
    // could not be compared between runs.
    bb::Random::InitState(7);
    const float halfW = 8.f, depth = 36.f;
    Ground(2.f * halfW + 2.f, depth + 2.f);
    // Starts at one for the ground. The camera, the sun and the interface are not counted.
    int count = 1;
    // Both ends are included: 17 posts from -8 to 8 in each of two rows, 34 in all. Steps of 1 are
    // exact in float, so the last post is not lost to rounding.
    for (float x = -halfW; x <= halfW; x += 1.f) {
        Place("fence", {x, 0.f, -1.5f});
        Place("fence", {x, 0.f, depth - 1.5f});
        count += 2;
    }
    // The sides run from z = -1 to 34, which is 36 posts each and 72 in all, turned by 90 degrees
    // to follow the edge.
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
    // These numbers add up to 485. With the ground, 106 fence pieces and the three single models
    // the field has 595 objects, so a change here also changes what the benchmark measures.
    const Kind kinds[] = {
        {"egg", 180},       {"coin", 90},       {"chick", 40}, {"hen", 3},        {"fox", 2},
        {"bush", 30},       {"spike_trap", 20}, {"slime", 12}, {"water", 20},     {"crate", 16},
        {"mystery_box", 6}, {"speed_boost", 5}, {"shield", 5}, {"frying_pan", 4}, {"tree", 18},
        {"rock", 22},       {"hay_bale", 12}};
    for (const Kind& k : kinds) {
        for (int i = 0; i < k.n; ++i) {
            // Positions are rounded to whole units, x from -7 to 7 and z from 1 to 33, and two
            // objects may land on the same spot. Each object takes three numbers from the one
            // random sequence (x, z, yaw), so changing a count or the order of the table moves
            // everything placed after it.
            float x = std::round(bb::Random::Range(-halfW + 1.f, halfW - 1.f));
            float z = std::round(bb::Random::Range(1.f, depth - 3.f));
            Place(k.model, {x, 0.f, z}, bb::Random::Range(0.f, 360.f));
            ++count;
        }
    }
    return count;
}

// The play screen's interface: purse, eggs, timer, stars, health, a pause button, the joystick
// under a thumb and two floating texts.
struct Hud {
    // Owns the sprites that the images point to, so the Hud must stay alive as long as its
    // elements are drawn. Holding them by unique_ptr keeps those pointers valid when the vector
    // grows.
    std::vector<std::unique_ptr<bb::Sprite>> sprites;

    // Makes a new sprite on each call, even for a name used before: the three stars get three
    // sprites.
    bb::Sprite* SpriteNamed(const char* name) {
        sprites.push_back(std::make_unique<bb::Sprite>());
        sprites.back()->SetName(name);
        return sprites.back().get();
    }
    // Both anchors are set to the same point, so the element does not stretch with its parent and
    // sizeDelta is its full size. The position is an offset from that point with y upwards: {0.5,
    // 1} with y = -100 lies 100 units below the middle of the top edge.
    static bb::RectTransform* Element(const char* name, bb::Transform* parent, bb::Vector2 anchor,
                                      bb::Vector2 size, bb::Vector2 position) {
        bb::GameObject* go = bb::ActiveScene().CreateGameObject(name, parent);
        auto* r = go->AddComponent<bb::RectTransform>();
        r->anchorMin = r->anchorMax = anchor;
        r->sizeDelta = size;
        r->SetAnchoredPosition(position);
        return r;
    }
    bb::Image* Picture(const char* sprite, bb::Transform* parent, bb::Vector2 anchor,
                       bb::Vector2 size, bb::Vector2 position,
                       bb::Color color = bb::Color::White()) {
        auto* image = Element(sprite, parent, anchor, size, position)
                          ->gameObject()
                          ->AddComponent<bb::Image>();
        // An empty name leaves the image without a sprite, as a plain area of its colour.
        image->sprite = sprite[0] ? SpriteNamed(sprite) : nullptr;
        image->color = color;
        return image;
    }
    static bb::Text* Label(const char* text, bb::Transform* parent, bb::Vector2 anchor,
                           bb::Vector2 size, bb::Vector2 position, int fontSize,
                           bb::TextAnchor align = bb::TextAnchor::MiddleLeft) {
        auto* t =
            Element("Text", parent, anchor, size, position)->gameObject()->AddComponent<bb::Text>();
        t->text = text;
        t->fontSize = fontSize;
        t->alignment = align;
        return t;
    }

    // Sizes are laid out for a canvas of 1080 × 1920 units, the size given to the joystick zone.
    // The values shown are fixed samples with no game state behind them, so the picture is the
    // same each time.
    void Build() {
        bb::GameObject* canvasObject = bb::ActiveScene().CreateGameObject("Canvas");
        canvasObject->AddComponent<bb::Canvas>();
        bb::Transform* c = canvasObject->transform();
        const bb::Color panel{0.1f, 0.12f, 0.18f, 0.55f};
        // Top bar.
        Picture("panel", c, {0.5f, 1.f}, {1040.f, 150.f}, {0.f, -100.f}, panel);
        Picture("coin", c, {0.f, 1.f}, {90.f, 90.f}, {90.f, -100.f});
        Label("<b>1,250</b>", c, {0.f, 1.f}, {260.f, 90.f}, {280.f, -100.f}, 56);
        Picture("egg", c, {0.5f, 1.f}, {70.f, 90.f}, {-120.f, -100.f});
        Label("<b>4</b><size=40>/12</size>", c, {0.5f, 1.f}, {200.f, 90.f}, {30.f, -100.f}, 56);
        Picture("timer", c, {1.f, 1.f}, {90.f, 90.f}, {-250.f, -100.f});
        // Shares the timer icon's anchor and position, so the 70-unit pie sits centred inside the
        // 90-unit icon. At 0.35 it covers 126 of 360 degrees.
        bb::Image* pie = Picture("circle", c, {1.f, 1.f}, {70.f, 70.f}, {-250.f, -100.f},
                                 {1.f, 0.45f, 0.3f, 0.8f});
        pie->type = bb::ImageType::Filled;
        pie->fillMethod = bb::FillMethod::Radial360;
        pie->fillOrigin = 2;
        pie->SetFillAmount(0.35f);
        Label("<color=#ffd23f>0:42</color>", c, {1.f, 1.f}, {160.f, 90.f}, {-110.f, -100.f}, 56);
        // Level title with stars, health and the pause button.
        Label("Level <b>3</b> - <i>Coop Dash</i>", c, {0.5f, 1.f}, {900.f, 90.f}, {0.f, -230.f}, 52,
              bb::TextAnchor::MiddleCenter);
        // The stars stand at x = -100, 0 and 100. The first two are white and the third is grey,
        // as for a level finished with two stars.
        for (int i = 0; i < 3; ++i)
            Picture("star", c, {0.5f, 1.f}, {80.f, 80.f}, {-100.f + i * 100.f, -320.f},
                    i < 2 ? bb::Color::White() : bb::Color{0.4f, 0.4f, 0.45f, 0.9f});
        for (int i = 0; i < 3; ++i)
            Picture("heart", c, {0.f, 1.f}, {70.f, 64.f}, {70.f + i * 80.f, -230.f});
        bb::RectTransform* bar = Element("Health", c, {0.f, 1.f}, {300.f, 34.f}, {200.f, -300.f});
        auto* health = bar->gameObject()->AddComponent<bb::Slider>();
        // Sets the level of the bar without telling any change listeners. With interactable off
        // the slider serves as a display only.
        health->SetValueWithoutNotify(0.7f);
        health->interactable = false;
        bb::Image* pause = Picture("button", c, {1.f, 1.f}, {120.f, 120.f}, {-90.f, -250.f},
                                   {0.36f, 0.7f, 0.95f, 1.f});
        pause->gameObject()->AddComponent<bb::Button>();
        // A child of the button, so a zero offset centres the icon on it and it follows if the
        // button is moved.
        Picture("pause", pause->transform(), {0.5f, 0.5f}, {70.f, 70.f}, {0.f, 0.f});
        // Bottom: a message panel and the joystick held by a thumb.
        Picture("panel", c, {0.5f, 0.f}, {760.f, 110.f}, {0.f, 560.f}, panel);
        Label("Suck up the eggs and bring them to the <color=orange>coop</color>!", c, {0.5f, 0.f},
              {720.f, 110.f}, {0.f, 560.f}, 40, bb::TextAnchor::MiddleCenter);
        bb::RectTransform* zone =
            Element("Joystick", c, {0.5f, 0.5f}, {1080.f, 1920.f}, {0.f, 0.f});
        bb::RectTransform* bg =
            Element("Background", zone->transform(), {0.5f, 0.5f}, {300.f, 300.f}, {0.f, -620.f});
        // The handle is a child of the background, so {60, 50} is its offset from the centre:
        // about 78 units, well inside the background's half width of 150.
        bb::RectTransform* handle =
            Element("Handle", bg->transform(), {0.5f, 0.5f}, {130.f, 130.f}, {60.f, 50.f});
        auto* stick = zone->gameObject()->AddComponent<bb::Joystick>();
        stick->background = bg;
        stick->handle = handle;
        bg->gameObject()->SetActive(true);  // as if a thumb were on it
        // Floating texts over the field.
        auto* pops = bb::ActiveScene()
                         .CreateGameObject("FloatingTexts")
                         ->AddComponent<bb::FloatingTextDisplay>();
        // Unlike the elements above, these take points in the world, here a few units in front of
        // the camera, so where they appear on screen depends on the camera that the caller has
        // added.
        pops->Show("+1", {0.f, 1.6f, 7.f});
        pops->Show("CRITICAL!", {2.f, 1.8f, 9.f}, "critical");
    }
};

// Everything one offscreen drawing of the farm needs. Members are destroyed in reverse order, so
// the context, declared first, outlives the renderer and the runtime.
struct Fixture {
    std::unique_ptr<bb::OffscreenContext> context;
    std::unique_ptr<bb::Runtime> runtime;
    std::unique_ptr<bb::RenderSystem> render;
    Hud hud;
    std::string error;
    int objects = 0;

    bool Make(bool withHud) {
        // The order matters from here on: the directory and the runtime must be in place before
        // BuildFarm creates objects and looks up their models. When the context or the attachment
        // fails, the reason is left in error and the scene is not built.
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
        if (withHud)
            hud.Build();
        return true;
    }
    ~Fixture() {
        // Detaches while the context still exists, since this body runs before the members are
        // destroyed. The check covers a Make that failed before the renderer was created.
        if (render)
            render->Attach(nullptr);
    }
};

void BM_RenderFarm(benchmark::State& state) {
    Fixture f;
    if (!f.Make(state.range(1) != 0)) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    // Set before the untimed first frame, so that frame already prepares what this sample count
    // needs and the loop does not pay for it.
    f.render->SetSamples(static_cast<int>(state.range(0)));
    f.render->DrawNow();  // first frame builds the buffers
    f.render->Finish();
    // Nothing ticks the runtime, so each iteration draws the same scene. Comparing the cases {1,
    // 0} with {4, 0} shows the cost of multisampling, and {4, 0} with {4, 1} that of the
    // interface.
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
BENCHMARK(BM_RenderFarm)
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({4, 1})
    ->ArgNames({"samples", "hud"})
    ->Unit(benchmark::kMillisecond);

// Gathering the frame from the scene alone (no drawing).
void BM_GatherFarm(benchmark::State& state) {
    // No context or renderer is created: BuildFrame works from the scene, the camera and a size,
    // so this case needs no graphics at all.
    bb::Runtime runtime;
    bb::ModelLibrary::SetDirectory(ContentDir() + "/models");
    int objects = BuildFarm();
    bb::Camera* camera = AddCamera({0.f, 11.f, -1.f}, {52.f, 0.f, 0.f}, 60.f);
    // One frame object is refilled by every iteration, so the loop measures repeated gathering
    // rather than the creation of a new frame each time.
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
    if (!f.Make(true)) {
        std::fprintf(stderr, "render_bench: %s\n", f.error.c_str());
        return false;
    }
    std::string error;
    // The picture shows the farm with the interface over it. The object count printed below covers
    // the farm alone, while the draw calls include the interface.
    if (!f.render->CaptureToPng(path, kWidth, kHeight, &error)) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return false;
    }
    std::printf("render_bench: wrote %s (%d objects, %d draw calls)\n", path.c_str(), f.objects,
                f.render->stats().drawCalls);
    return true;
}

// The interface alone over a plain background.
bool WriteHud(const std::string& path) {
    // The renderer is not attached to a context here, unlike in Fixture; CaptureToPng is called on
    // it directly. No models are placed, so the model directory need not be set.
    bb::Runtime runtime;
    bb::RenderSystem render;
    AddCamera({0.f, 5.f, -5.f}, {45.f, 0.f, 0.f}, 60.f)
        ->SetBackgroundColor({0.35f, 0.55f, 0.4f, 1.f});
    Hud hud;
    hud.Build();
    std::string error;
    if (!render.CaptureToPng(path, kWidth, kHeight, &error)) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return false;
    }
    std::printf("render_bench: wrote %s (%d draw calls)\n", path.c_str(), render.stats().drawCalls);
    return true;
}

// Every procedural sprite, large, with its name.
bool WriteSprites(const std::string& path) {
    bb::Runtime runtime;
    bb::RenderSystem render;
    AddCamera({0.f, 5.f, -5.f}, {45.f, 0.f, 0.f}, 60.f)
        ->SetBackgroundColor({0.3f, 0.33f, 0.4f, 1.f});
    // Used only to make and own the sprites. Build is not called, which is why a canvas is created
    // here.
    Hud hud;
    bb::GameObject* canvasObject = bb::ActiveScene().CreateGameObject("Canvas");
    canvasObject->AddComponent<bb::Canvas>();
    const char* names[] = {"star",  "heart", "coin",   "egg",   "chick",     "happy", "angry",
                           "dizzy", "ring",  "circle", "close", "pause",     "back",  "play",
                           "check", "lock",  "gear",   "sound", "shield",    "bolt",  "fryingPan",
                           "gift",  "clock", "home",   "panel", "HealthBar", "button"};
    const int columns = 4;
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i) {
        // Four columns of 270 units fill the width of 1080, the first centred at 135. Sprite 5
        // falls in column 1, row 1, at (405, -380). The 27 names take seven rows, the last centred
        // at -1680 with its label at -1800, which still fits the height of 1920; an eighth row
        // would not.
        bb::Vector2 at{135.f + (i % columns) * 270.f, -120.f - (i / columns) * 260.f};
        hud.Picture(names[i], canvasObject->transform(), {0.f, 1.f}, {190.f, 190.f}, at);
        Hud::Label(names[i], canvasObject->transform(), {0.f, 1.f}, {260.f, 50.f},
                   at + bb::Vector2(0.f, -120.f), 34, bb::TextAnchor::MiddleCenter);
    }
    std::string error;
    if (!render.CaptureToPng(path, 1080, 1920, &error)) {
        std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return false;
    }
    std::printf("render_bench: wrote %s\n", path.c_str());
    return true;
}

// Every model in a grid, seen from the game's usual angle.
bool WriteSheet(const std::string& path) {
    const std::string dir = ContentDir() + "/models";
    std::vector<std::string> names;
    // This iterator throws when the directory cannot be opened, so that case does not come back as
    // false.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".json")
            names.push_back(e.path().stem().string());
    // Directory order is unspecified; sorting keeps each model's place and printed number the same
    // between runs.
    std::sort(names.begin(), names.end());
    bb::ModelLibrary::SetDirectory(dir);
    bb::Runtime runtime;
    bb::RenderSystem render;
    const int columns = 5;
    const float spacing = 2.6f;
    // Rounds up, so a partly filled row counts: 23 models give (23 + 4) / 5 = 5 rows.
    const int rows = static_cast<int>((names.size() + columns - 1) / columns);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Columns are centred on x = 0, from -5.2 to 5.2. Rows are counted from the back, so the
        // first names stand farthest away and the picture reads from top to bottom: with 5 rows,
        // model 0 is at z = 10.4 and model 20 at z = 0.
        float x = (static_cast<float>(i % columns) - (columns - 1) * 0.5f) * spacing;
        float z = static_cast<float>(rows - 1 - static_cast<int>(i / columns)) * spacing;
        Place(names[i], {x, 0.f, z}, 200.f);
        std::printf("%2zu %s\n", i, names[i].c_str());
    }
    Ground(columns * spacing + 2.f, rows * spacing + 4.f);
    // The camera follows the middle of the rows. For 5 rows midZ is 5.2 and the camera stands at z
    // = -4.3; looking down 52 degrees from a height of 13, it meets the ground about 10.2 units
    // ahead, near the middle. Its height is fixed, so many more rows would not all fit in view.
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

// Picture options are carried out at once, in the order given, and the first failure ends the
// program with 1. The benchmarks still run after the pictures are written.
int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--png=", 6) == 0) {
            // The offset skips the prefix, so "--png=a.png" gives "a.png". It must equal the
            // length compared in the condition, here and in the branches below.
            if (!WritePicture(argv[i] + 6))
                return 1;
        } else if (std::strncmp(argv[i], "--hud=", 6) == 0) {
            if (!WriteHud(argv[i] + 6))
                return 1;
        } else if (std::strncmp(argv[i], "--sprites=", 10) == 0) {
            if (!WriteSprites(argv[i] + 10))
                return 1;
        } else if (std::strncmp(argv[i], "--sheet=", 8) == 0) {
            if (!WriteSheet(argv[i] + 8))
                return 1;
        } else {
            // The program name matches no prefix and so ends up first in this list, where the
            // benchmark library expects it.
            rest.push_back(argv[i]);
        }
    }
    int n = static_cast<int>(rest.size());
    // Initialize takes out the flags it knows and lowers n; whatever is left was understood by
    // neither side and stops the run.
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data()))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
