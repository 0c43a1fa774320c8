// The desktop window: it reports a missing display, and draws into its own framebuffer. Needs an
// X display (run under xvfb-run); skipped with the reason otherwise.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/window/glfw/glfw_window.h"

namespace bb {
namespace {

// Checks the GLFW window against the real environment: first with no display to connect to, then
// by drawing a frame and reading its pixels, and last by asking for a window larger than the
// screen. The first test changes process-wide environment variables and puts them back, since the
// other two call DisplayAvailable and skip when it fails. Those two create invisible windows
// without vsync.
TEST(WindowTest, ReportsAMissingDisplay) {
    const char* saved = std::getenv("DISPLAY");
    // Copied into a string because changing the environment may invalidate the pointer getenv
    // returned. Later the pointer is only tested for null, which tells an unset variable from an
    // empty one.
    std::string display = saved ? saved : "";
    const char* savedWayland = std::getenv("WAYLAND_DISPLAY");
    std::string wayland = savedWayland ? savedWayland : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::string why;
    EXPECT_FALSE(GlfwWindow::DisplayAvailable(&why));
    EXPECT_NE(why.find("no display"), std::string::npos) << why;
    std::string error;
    EXPECT_EQ(GlfwWindow::Create({}, &error), nullptr);
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
    if (saved)
        setenv("DISPLAY", display.c_str(), 1);
    if (savedWayland)
        setenv("WAYLAND_DISPLAY", wayland.c_str(), 1);
}

TEST(WindowTest, DrawsTheSceneIntoThePortraitWindow) {
    std::string why;
    if (!GlfwWindow::DisplayAvailable(&why))
        GTEST_SKIP() << why;
    WindowOptions options;
    options.visible = false;
    options.vsync = false;
    std::string error;
    std::unique_ptr<Window> window = GlfwWindow::Create(options, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_GT(window->height(), window->width()) << "portrait by default";
    EXPECT_EQ(Screen::width(), window->width());
    EXPECT_GE(Screen::density(), 1.f);

    Runtime rt;
    RenderSystem render;
    ASSERT_TRUE(render.Attach(window.get(), &error)) << error;
    rt.AddSystem(&render);
    GameObject* cam = ActiveScene().CreateGameObject("Camera");
    // The box stays at the origin, so the camera is moved back along z to have it in the middle of
    // the view.
    cam->transform()->SetPosition({0, 0, -3});
    cam->AddComponent<Camera>()->SetBackgroundColor({0.f, 0.f, 1.f, 1.f});
    auto* box = ActiveScene().CreateGameObject("box")->AddComponent<MeshRenderer>();
    box->SetColor({1.f, 0.f, 0.f, 1.f});
    box->material().SetFloat("_Glow", 1.f);
    window->PollEvents();
    rt.Tick(1.f / 60.f);
    // The frame was presented; draw it once more and read the back buffer before swapping.
    render.SetFrameSamples(1);
    // Not presenting matters here, as a back buffer's contents are undefined after a swap.
    ASSERT_TRUE(render.DrawNow(/*present=*/false));
    Bitmap image = render.ReadPixels();
    ASSERT_EQ(image.width, window->width());
    Color centre = image.PixelAt(image.width / 2, image.height / 2);
    // The box must not reach this pixel, so it shows the camera's blue background while the centre
    // shows the red box.
    Color corner = image.PixelAt(1, 1);
    EXPECT_GT(centre.r, 0.95f);
    EXPECT_GT(corner.b, 0.95f);
    // render is declared after rt and destroyed before it, so it is unregistered first; it then
    // lets go of the window while that still exists.
    rt.RemoveSystem(&render);
    render.Attach(nullptr);
}

TEST(WindowTest, ARequestLargerThanTheScreenOpensInsideItAndTheWindowResizes) {
    std::string why;
    if (!GlfwWindow::DisplayAvailable(&why))
        GTEST_SKIP() << why;
    WindowOptions options;
    options.visible = false;
    options.vsync = false;
    options.width = 4000;  // larger than any virtual screen of the suite
    options.height = 3000;
    std::string error;
    std::unique_ptr<Window> window = GlfwWindow::Create(options, &error);
    ASSERT_NE(window, nullptr) << error;
    EXPECT_LT(window->windowWidth(), 4000);
    // The tolerance absorbs rounding to whole pixels: at a height of 620 the width would be 827,
    // and 827 / 620 is 1.3339 against 1.3333.
    EXPECT_NEAR(static_cast<double>(window->windowWidth()) / window->windowHeight(), 4.0 / 3.0,
                0.01)
        << "the same shape";
    EXPECT_FALSE(window->maximized());
}

}  // namespace
}  // namespace bb
