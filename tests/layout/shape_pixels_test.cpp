// The play screen drawn at a phone with a notch, a tablet on its side and a landscape desktop
// window: the farmer shows where the camera puts him, and every button of the win panel is drawn
// inside the screen, where the layout says it is and nowhere else.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "layout/screen_shapes.h"
#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "support/colors.h"
#include "support/play_scene.h"

namespace {

// Pixels that differ between two captures of one size, inside and outside `rect` (widened by
// `margin` pixels for the edges' smoothing).
struct Changed {
    int inside = 0, outside = 0;
};
Changed Difference(const bb::Bitmap& a, const bb::Bitmap& b, const bb::Rect& rect, float margin) {
    Changed c;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (Near(a.PixelAt(x, y), b.PixelAt(x, y), 0.04f))
                continue;
            const float px = x + 0.5f, py = y + 0.5f;
            const bool in = px >= rect.x - margin && px <= rect.max().x + margin &&
                            py >= rect.y - margin && py <= rect.max().y + margin;
            ++(in ? c.inside : c.outside);
        }
    return c;
}

// The shapes drawn, one pixel a point (the layout scales with the pixel size alone).
constexpr ScreenShape kDrawn[] = {
    {"393x851 phone with a notch", 393, 851, 1.f, {0.f, 20.f, 0.f, 32.f}},
    {"1024x768 tablet on its side", 1024, 768, 1.f, {}},
    {"1280x720 desktop window", 1280, 720, 1.f, {}},
};

TEST(ShapePixelsTest, TheFarmerAndEveryWinPanelButtonShowWhereTheLayoutPutsThem) {
    for (const ScreenShape& shape : kDrawn) {
        SCOPED_TRACE(shape.name);
        PlayScene s(0);
        UseScreen(shape);
        bb::GameObject* start = bb::FindGameObject("Canvas/StartPanel/StartButton");
        ASSERT_NE(start, nullptr);
        start->GetComponent<bb::Button>()->Click();
        s.Run(0.5f);  // the camera settles on the player
        bb::RenderSystem render;
        std::string why;
        const bb::Bitmap play = render.Capture(shape.width, shape.height, &why);
        if (play.empty())
            GTEST_SKIP() << "no offscreen context: " << why;

        bb::Camera* camera = bb::Camera::main();
        ASSERT_NE(camera, nullptr);
        camera->SetPixelSize(shape.width, shape.height);
        const bb::Vector3 at =
            camera->WorldToScreenPoint(s.player().transform()->position() + bb::Vector3(0, 1, 0));
        ASSERT_GT(at.z, 0.f);
        EXPECT_TRUE(at.x > 0 && at.x < shape.width && at.y > 0 && at.y < shape.height)
            << at.x << ", " << at.y;
        // The farmer's red shirt or straw hat within a few pixels of where he stands.
        const bb::Color shirt = Hex(0xd9453b), hat = Hex(0xecc86a), crown = Hex(0xe3b64f);
        int farmer = 0;
        for (int dy = -10; dy <= 10; ++dy)
            for (int dx = -10; dx <= 10; ++dx) {
                const int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
                if (x < 0 || y < 0 || x >= play.width || y >= play.height)
                    continue;
                const bb::Color c = play.PixelAt(x, y);
                farmer += Near(c, shirt, 0.2f) || Near(c, hat, 0.2f) || Near(c, crown, 0.2f);
            }
        EXPECT_GT(farmer, 3) << "at " << at.x << ", " << at.y;

        // Won: the panel's stars and score have come in, the forced ad is not over it.
        if (bb::GameObject* ad = bb::FindGameObject("ForcedAdOnWin"))
            ad->SetActive(false);
        s.gm().totalEggsLeft = 0;
        s.gm().PlayerWin();
        s.Run(2.f);
        bb::GameObject* panel = bb::FindGameObject("Canvas/WinPanel");
        ASSERT_NE(panel, nullptr);
        std::vector<bb::GameObject*> buttons;
        for (bb::Button* b : panel->GetComponentsInChildren<bb::Button>())
            if (b->isActiveAndEnabled())
                buttons.push_back(b->gameObject());
        ASSERT_GE(buttons.size(), 4u) << "again, next, levels and home";
        const bb::Bitmap won = render.Capture(shape.width, shape.height);
        ASSERT_FALSE(won.empty());
        const bb::Rect safe = bb::Screen::safeArea();
        for (bb::GameObject* button : buttons) {
            SCOPED_TRACE(button->name());
            const bb::Rect r = button->GetComponent<bb::RectTransform>()->ScreenRect();
            EXPECT_TRUE(r.x >= safe.x - 1 && r.y >= safe.y - 1 && r.max().x <= safe.max().x + 1 &&
                        r.max().y <= safe.max().y + 1);
            // Drawn without the button, the picture changes over the button's box alone, and
            // over most of it.
            button->SetActive(false);
            const bb::Bitmap without = render.Capture(shape.width, shape.height);
            button->SetActive(true);
            const Changed c = Difference(won, without, r, 2.f);
            EXPECT_GT(c.inside, 0.5f * r.width * r.height);
            EXPECT_EQ(c.outside, 0);
        }
        UseScreen(kDefaultShape);
    }
}

}  // namespace
