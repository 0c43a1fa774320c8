// The play scene drawn offscreen: level 0 is not blank and the player shows where it stands.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "support/colors.h"
#include "support/play_scene.h"

namespace {

TEST(OffscreenRenderTest, LevelZeroShowsThePlayerAtItsProjectedPosition) {
    PlayScene s(0);
    bb::GameObject* start = bb::FindGameObject("Canvas/StartPanel/StartButton");
    ASSERT_NE(start, nullptr);
    start->GetComponent<bb::Button>()->Click();
    s.Run(0.5f);  // the camera settles on the player
    bb::RenderSystem render;
    std::string why;
    bb::Bitmap image = render.Capture(540, 960, &why);
    if (image.empty())
        GTEST_SKIP() << "no offscreen context: " << why;
    EXPECT_FALSE(image.IsUniform());

    bb::Camera* camera = bb::Camera::main();
    ASSERT_NE(camera, nullptr);
    camera->SetPixelSize(540, 960);
    const bb::Vector3 chest = s.player().transform()->position() + bb::Vector3(0, 1.0f, 0);
    const bb::Vector3 at = camera->WorldToScreenPoint(chest);
    ASSERT_GT(at.z, 0.f) << "in front of the camera";
    // The farmer's red shirt or straw hat, seen from above, within a few pixels of that point.
    const bb::Color shirt = Hex(0xd9453b), hat = Hex(0xecc86a), crown = Hex(0xe3b64f);
    int hits = 0;
    for (int dy = -14; dy <= 14; ++dy)
        for (int dx = -14; dx <= 14; ++dx) {
            int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            bb::Color c = image.PixelAt(x, y);
            if (Near(c, shirt, 0.2f) || Near(c, hat, 0.2f) || Near(c, crown, 0.2f))
                ++hits;
        }
    EXPECT_GT(hits, 5) << "at " << at.x << ", " << at.y;
    // Far from the player the field is grass, not the farmer.
    bb::Color corner = image.PixelAt(20, 20);
    EXPECT_FALSE(Near(corner, shirt, 0.2f));
}

}  // namespace
