// Offscreen drawing through EGL, on desktop OpenGL and on OpenGL ES: what lands on screen, and
// where (meshes, grounds, particles, interface shapes). Skipped with the reason when this machine
// has no EGL device.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include <stb_image.h>

#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/egl/offscreen_context.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/render_system.h"
#include "platform/render/ui_draw_list.h"

namespace bb {
namespace {

using Api = OffscreenContext::Api;
// Half the view height at z 0 is 5 * tan 30 = 2.89 units (camera 5 back, 60 degree view), so one
// world unit there covers about 32 / 2.89 = 11 pixels. The sample points below depend on this.
constexpr int kSize = 64;
// The two colours differ by 0.7 in both red and blue, far more than the tolerances used, so a
// sample of one cannot pass for the other.
const Color kBackground{0.2f, 0.3f, 0.8f, 1.f};
const Color kRed{0.9f, 0.1f, 0.1f, 1.f};

// One context per API for the whole program (contexts are slow to make).
OffscreenContext* ContextFor(Api api, std::string& why) {
    // Both maps live until the program ends, so the returned pointer stays valid across tests and
    // the caller must not delete it. After its first call an API sits in one map or the other, so
    // a failed creation is remembered and not tried again.
    static std::map<Api, std::unique_ptr<OffscreenContext>> contexts;
    static std::map<Api, std::string> failures;
    if (!contexts.count(api) && !failures.count(api)) {
        std::string error;
        auto ctx = OffscreenContext::Create(kSize, kSize, &error, api);
        if (ctx)
            contexts[api] = std::move(ctx);
        else
            failures[api] = error;
    }
    // Written on each call for a failed API, not just the first, so every skipped test can print
    // the reason.
    if (failures.count(api))
        why = failures[api];
    return contexts.count(api) ? contexts[api].get() : nullptr;
}

// Alpha is not compared. Tolerances are on the 0 to 1 scale: 2.5f / 255.f leaves room for two
// steps of an 8-bit channel.
void ExpectColorNear(const Color& got, const Color& want, float tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

class Sparkle : public Behaviour, public ParticleSource {
public:
    void CollectParticles(std::vector<ParticleDraw>& out) const override {
        out.push_back({{0.f, 0.f, 0.f}, 1.f, Color::White()});
    }
};

// Each test has its own runtime and render system but borrows the shared context. Because rt is
// declared before render, render is destroyed first, so TearDown has to unhook it from the runtime
// before that.
class OffscreenTest : public ::testing::TestWithParam<Api> {
protected:
    void SetUp() override {
        std::string why;
        context = ContextFor(GetParam(), why);
        // A skip here keeps the test body from running, but GoogleTest still calls TearDown, which
        // then removes a system that was not added.
        if (!context)
            GTEST_SKIP() << why;
        std::string error;
        ASSERT_TRUE(render.Attach(context, &error)) << error;
        rt.AddSystem(&render);
        GameObject* go = ActiveScene().CreateGameObject("Camera");
        go->transform()->SetPosition({0, 0, -5});
        camera = go->AddComponent<Camera>();
        camera->SetFieldOfView(60.f);
        camera->SetBackgroundColor(kBackground);
        camera->SetPixelSize(kSize, kSize);
    }
    void TearDown() override {
        rt.RemoveSystem(&render);
        // Lets go of the shared context, which outlives this render system and is attached again
        // by the next test.
        render.Attach(nullptr);
    }
    // With _Glow at 1 the colour reaches the screen unshaded, which lets tests compare pixels
    // directly with kRed; pass 0 to have the box lit. Shadows start off so that they add no draws
    // or dark pixels unless a test asks for them.
    MeshRenderer* Box(const Vector3& at, const Color& color, float glow = 1.f) {
        GameObject* go = ActiveScene().CreateGameObject("box");
        go->transform()->SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetColor(color);
        r->material().SetFloat("_Glow", glow);
        r->SetCastShadow(false);
        return r;
    }
    Runtime rt;
    RenderSystem render;
    OffscreenContext* context = nullptr;
    Camera* camera = nullptr;
};

TEST_P(OffscreenTest, DrawsTheBoxColourWhereTheCameraProjectsIt) {
    const Vector3 at{1.f, 0.6f, 0.f};
    Box(at, kRed);
    rt.Tick(1.f / 60.f);  // drawn in the frame's late phase
    Bitmap image = render.ReadPixels();
    ASSERT_EQ(image.width, kSize);
    ASSERT_FALSE(image.IsUniform());
    // The point projects to about x 32 + 11.1 = 43 and y 32 + 6.7 = 38. It is off centre on both
    // axes, so an image mirrored against the camera's projection would show background here.
    Vector3 s = camera->WorldToScreenPoint(at);
    ExpectColorNear(image.PixelAt(int(s.x), int(s.y)), kRed, 2.5f / 255.f, "box centre");
    ExpectColorNear(image.PixelAt(kSize / 2, kSize / 2), kBackground, 2.5f / 255.f,
                    "screen centre");
    ExpectColorNear(image.PixelAt(2, 2), kBackground, 2.5f / 255.f, "corner");
    // Left of the box's left edge (x 0.5 at distance 5) is background again.
    Vector3 edge = camera->WorldToScreenPoint({0.4f, 0.6f, -0.5f});
    // On the plane of the front face, x 0.4 lands at about 32 + 4.9 = 36, and one less is 35; the
    // visible left side of the box starts near 37.
    ExpectColorNear(image.PixelAt(int(edge.x) - 1, int(s.y)), kBackground, 2.5f / 255.f, "beside");
}

TEST_P(OffscreenTest, MaterialAlphaBlendsOverTheBackground) {
    Box({0, 0, 0}, kRed)->material().SetFloat("_Alpha", 0.5f);
    Bitmap image = render.Capture(kSize, kSize);
    ASSERT_FALSE(image.empty());
    // An even mix: red (0.9 + 0.2) / 2 = 0.55, green 0.2 and blue 0.45.
    Color want{(kRed.r + kBackground.r) / 2, (kRed.g + kBackground.g) / 2,
               (kRed.b + kBackground.b) / 2};
    ExpectColorNear(image.PixelAt(kSize / 2, kSize / 2), want, 3.f / 255.f, "half-transparent box");
}

TEST_P(OffscreenTest, LitBoxIsShadedAndDarkerOnTheFarSide) {
    MeshRenderer* box = Box({0, 0, 0}, Color::White(), 0.f);
    box->transform()->SetEulerAngles({0, 45, 0});  // two faces towards the camera
    render.settings().defaultLightDirection = {1, 0,
                                               0};  // light travelling +x: lights the left face
    Bitmap image = render.Capture(kSize, kSize);
    // These are the centres of the two visible faces. After the 45 degree turn each lies 0.5 from
    // the middle along its normal, which is 0.5 * 0.707 = 0.35 on both x and z.
    Vector3 left = camera->WorldToScreenPoint({-0.35f, 0, -0.35f});
    Vector3 right = camera->WorldToScreenPoint({0.35f, 0, -0.35f});
    Color l = image.PixelAt(int(left.x), int(left.y));
    Color r = image.PixelAt(int(right.x), int(right.y));
    EXPECT_GT(l.r, r.r + 0.2f) << "lit face " << l.r << " vs far face " << r.r;
    EXPECT_GT(r.r, 0.05f) << "the far side keeps soft ambient light";
}

TEST_P(OffscreenTest, ParticleSourcesAreDrawnFacingTheCamera) {
    ActiveScene().CreateGameObject("sparkle")->AddComponent<Sparkle>();
    Bitmap image = render.Capture(kSize, kSize);
    ExpectColorNear(image.PixelAt(kSize / 2, kSize / 2), Color::White(), 2.5f / 255.f, "particle");
    // The count shows that the source was collected once for the frame; two white particles on the
    // same spot would look the same in the pixels.
    EXPECT_EQ(render.lastFrame().particles.size(), 1u);
}

TEST_P(OffscreenTest, InstancingDrawsEachMeshOnce) {
    // A 10 × 10 grid of small boxes with a sphere above each, all in view.
    for (int i = 0; i < 100; ++i) {
        const float x = float(i % 10) * 0.4f - 1.8f, z = float(i / 10) * 0.4f;
        MeshRenderer* b = Box({x, 0.2f, z}, kRed, 0.f);
        b->transform()->SetLocalScale(Vector3(0.3f));
        // Box() turned shadows off and only the cubes get them back, so the frame holds 100 cubes,
        // 100 spheres and 100 cube shadows: 300 instances in 3 draws.
        b->SetCastShadow(true);
        MeshRenderer* s = Box({x, 0.8f, z}, Color::White(), 0.f);
        s->transform()->SetLocalScale(Vector3(0.3f));
        s->SetPrimitive(PrimitiveType::Sphere);
    }
    ASSERT_TRUE(render.DrawNow());
    EXPECT_EQ(render.stats().drawCalls, 3) << "boxes, spheres and shadows";
    EXPECT_EQ(render.stats().instances, 300);
}

// The ground is drawn after what stands on it; its stripes alternate one stripe width apart.
TEST_P(OffscreenTest, AGroundShowsItsStripesAndStaysBehindWhatStandsOnIt) {
    MeshRenderer* ground = Box({0, 0, 0}, Color(0.5f, 0.5f, 0.5f, 1.f));
    ground->SetPrimitive(PrimitiveType::Plane);
    ground->transform()->SetEulerAngles({-90, 0, 0});  // facing the camera; world x across
    ground->transform()->SetLocalScale(Vector3(20.f));
    Box({0.5f, -1.2f, -1.f}, kRed)->transform()->SetLocalScale(Vector3(0.5f));
    auto at = [&](const Bitmap& image, float x, float y) {
        Vector3 s = camera->WorldToScreenPoint({x, y, 0.f});
        return image.PixelAt(int(s.x), int(s.y));
    };
    Bitmap plain = render.Capture(kSize, kSize);
    // Without stripes the two points must match, so the difference found later comes from the
    // stripes and not from uneven shading.
    EXPECT_NEAR(at(plain, 0.f, 1.f).r, at(plain, 1.f, 1.f).r, 1.f / 255.f);

    ground->SetStripes(1.f);
    ground->SetStripeWidth(1.f);
    Bitmap striped = render.Capture(kSize, kSize);
    // At a stripe width of 1 the pattern repeats every 2 units: x 0 and 2 share one tone, x -1 and
    // 1 the other. The samples are at y 1, clear of the red box, which spans y -1.45 to -0.95.
    const float light = at(striped, 0.f, 1.f).r, dark = at(striped, 1.f, 1.f).r;
    EXPECT_GT(light, dark + 0.05f) << "neighbouring stripes";
    EXPECT_NEAR(at(striped, 2.f, 1.f).r, light, 2.f / 255.f) << "two widths on: light again";
    EXPECT_NEAR(at(striped, -1.f, 1.f).r, dark, 2.f / 255.f);
    const Vector3 box = camera->WorldToScreenPoint({0.5f, -1.2f, -1.f});
    ExpectColorNear(striped.PixelAt(int(box.x), int(box.y)), kRed, 2.5f / 255.f,
                    "the box in front of the ground");
}

// The interface's shapes take two programs (stars and hearts the costly one); the drawing order
// holds across them.
TEST_P(OffscreenTest, InterfaceShapesKeepTheirOrderAcrossPrograms) {
    const Color blue{0.1f, 0.2f, 0.9f, 1.f};
    // Centred on (32, 32), the red square covers 8 to 56, the star's box 12 to 52 and the blue
    // square 29 to 35. The star sits between two rectangles in the order, so grouping the quads by
    // program would bury the blue one.
    render.SetOverlayBuilder([&](UiDrawList& list, int w, int h) {
        const Vector2 c{w * 0.5f, h * 0.5f};
        list.AddQuad(c, {48, 48}, kRed, UiShape::Rect);
        list.AddQuad(c, {40, 40}, Color::White(), UiShape::Star);
        list.AddQuad(c, {6, 6}, blue, UiShape::Rect);
    });
    ASSERT_TRUE(render.DrawNow());
    Bitmap image = render.ReadPixels();
    const int mid = kSize / 2;
    ExpectColorNear(image.PixelAt(mid, mid), blue, 2.5f / 255.f, "last on top");
    // Rows count upwards, so mid + 14 = 46 lies in the star's upper arm. The same step on both
    // axes falls in the gap between two arms, where the red square shows.
    ExpectColorNear(image.PixelAt(mid, mid + 14), Color::White(), 2.5f / 255.f, "the star's tip");
    ExpectColorNear(image.PixelAt(mid + 14, mid + 14), kRed, 2.5f / 255.f, "between its tips");
    ExpectColorNear(image.PixelAt(2, 2), kBackground, 2.5f / 255.f, "outside");
    // The builder holds blue by reference, so it is dropped before that local goes out of scope.
    render.SetOverlayBuilder({});
}

// Drawn at a quarter of the size on each side, the world is stretched over the whole target (its
// edges go soft over several pixels) while the interface on top keeps hard one-pixel edges.
TEST_P(OffscreenTest, AScaledWorldIsStretchedAndTheInterfaceStaysSharp) {
    const Vector3 at{0.f, 0.f, 0.f};
    // The front face is 4.25 from the camera and covers about pixels 22 to 41, which leaves
    // background on both sides of the row and keeps clear of the interface quad.
    Box(at, kRed)->transform()->SetLocalScale(Vector3(1.5f));
    render.SetOverlayBuilder([&](UiDrawList& list, int, int) {
        list.AddQuad({10.f, 10.f}, {8.f, 8.f}, Color::White(), UiShape::Rect);  // x 6 to 14
    });
    // Pixels on the row through the box's middle that are neither box nor background.
    auto blend = [&](const Bitmap& image) {
        int n = 0;
        for (int x = 0; x < kSize; ++x) {
            const Color c = image.PixelAt(x, kSize / 2);
            const bool red = std::abs(c.r - kRed.r) < 0.02f && std::abs(c.b - kRed.b) < 0.02f;
            const bool back =
                std::abs(c.r - kBackground.r) < 0.02f && std::abs(c.b - kBackground.b) < 0.02f;
            n += !red && !back;
        }
        return n;
    };
    // At 0.25 the world is drawn 16 by 16, so each of its pixels spreads over 4 by 4 of the
    // target, while the image read back is still 64 wide.
    for (const float scale : {1.f, 0.25f}) {
        render.SetWorldScale(scale);
        ASSERT_TRUE(render.DrawNow());
        const Bitmap image = render.ReadPixels();
        ASSERT_EQ(image.width, kSize);
        ExpectColorNear(image.PixelAt(kSize / 2, kSize / 2), kRed, 2.5f / 255.f, "the box");
        ExpectColorNear(image.PixelAt(2, kSize - 3), kBackground, 2.5f / 255.f, "the corner");
        if (scale == 1.f)
            EXPECT_LE(blend(image), 2) << "full size: the box's two edges";
        else
            EXPECT_GE(blend(image), 4) << "a quarter: edges stretched over several pixels";
        // The interface quad ends between one pixel and the next, at every world scale.
        ExpectColorNear(image.PixelAt(13, 10), Color::White(), 2.5f / 255.f, "inside the quad");
        ExpectColorNear(image.PixelAt(14, 10), kBackground, 2.5f / 255.f, "just outside it");
    }
    render.SetWorldScale(1.f);
    render.SetOverlayBuilder({});
}

TEST_P(OffscreenTest, PngRowsAreUpright) {
    Box({0, 1.5f, 0}, kRed);  // upper part of the screen
    const std::string path = std::string(BB_TEST_BINARY_DIR) + "/upright.png";
    std::string error;
    ASSERT_TRUE(render.CaptureToPng(path, kSize, kSize, &error)) << error;
    int w = 0, h = 0, n = 0;
    // The 3 asks stb_image for RGB whatever the file holds, so a row is w * 3 bytes and n is
    // merely the file's own channel count.
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, kSize);
    ASSERT_EQ(h, kSize);
    Vector3 s = camera->WorldToScreenPoint({0, 1.5f, 0});
    // Screen y counts from the bottom, PNG rows from the top. The box projects to about y 48, so
    // it belongs in row 64 - 1 - 48 = 15; in a flipped file that row would be background.
    int rowFromTop = kSize - 1 - int(s.y);
    const unsigned char* top = px + (rowFromTop * w + w / 2) * 3;
    const unsigned char* bottom = px + ((h - 4) * w + w / 2) * 3;
    // As bytes, kRed is 0.9 * 255 = 230 and 0.1 * 255 = 26 after rounding, and the background's
    // blue is 0.8 * 255 = 204.
    EXPECT_NEAR(top[0], 230, 3);
    EXPECT_NEAR(top[2], 26, 3);
    EXPECT_NEAR(bottom[2], 204, 3) << "the lower part shows the background";
    stbi_image_free(px);
}

INSTANTIATE_TEST_SUITE_P(Apis, OffscreenTest, ::testing::Values(Api::DesktopGl, Api::Gles),
                         [](const ::testing::TestParamInfo<Api>& info) {
                             return info.param == Api::Gles ? std::string("Gles")
                                                            : std::string("DesktopGl");
                         });

// Attach is not called here. Ticking must still work, and drawing and reading report failure
// through false and an empty bitmap.
TEST(HeadlessRenderTest, WithoutAContextFramesRunAndNothingIsDrawn) {
    Runtime rt;
    RenderSystem render;
    rt.AddSystem(&render);
    ActiveScene().CreateGameObject("Camera")->AddComponent<Camera>();
    ActiveScene().CreateGameObject("box")->AddComponent<MeshRenderer>();
    rt.Tick(1.f / 60.f);
    EXPECT_FALSE(render.hasContext());
    EXPECT_FALSE(render.DrawNow());
    EXPECT_TRUE(render.ReadPixels().empty());
    EXPECT_EQ(render.stats().drawCalls, 0);
    rt.RemoveSystem(&render);
}

}  // namespace
}  // namespace bb
