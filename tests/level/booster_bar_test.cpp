// The booster bar as drawn: it stands still while the game is paused and drains once play goes on.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/bitmap.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "support/play_scene.h"

namespace {

// The mean colour over a widget's rectangle on the picture (both count y from the bottom).
bb::Color MeanOver(const bb::Bitmap& image, const bb::RectTransform& rt) {
    // ScreenRect depends on the global screen size, so matching it to the picture makes the
    // rectangle come out in picture pixels. The size stays changed after the call.
    bb::Screen::SetSize(image.width, image.height);
    const bb::Rect r = rt.ScreenRect();
    double sum[3] = {0, 0, 0};
    int n = 0;
    // Both edges are cut to whole pixels and the upper one is exclusive: y = 10.6 with height 5
    // covers rows 10 to 14.
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
            // Pixels off the picture are left out of n as well as the sums, so they do not darken
            // the mean.
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            const bb::Color c = image.PixelAt(x, y);
            sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
            ++n;
        }
    // An empty or wholly off-picture rectangle leaves n at 0 and gives a default colour instead of
    // dividing by zero.
    return n ? bb::Color{float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), 1.f}
             : bb::Color{};
}

// Sums the absolute differences of red, green and blue and ignores alpha: (1, 0.5, 0) against
// (0.5, 0.5, 0.25) gives 0.75.
float Distance(const bb::Color& a, const bb::Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

TEST(BoosterBarTest, TheDrawnBarStandsStillWhilePausedAndDrainsAfter) {
    PlayScene s(2);
    s.Start();
    // Four seconds outlast the unpaused running time: one second before the pause and two after it
    // leave about one, so the booster is still running at the last capture.
    s.timer().CarriedBooster(4.f, 0);
    s.Run(1.f);
    ASSERT_TRUE(s.timer().boosterSlider);
    bb::Slider& bar = *s.timer().boosterSlider;
    auto* rt = bar.gameObject()->GetComponent<bb::RectTransform>();
    ASSERT_NE(rt, nullptr);
    bb::RenderSystem render;
    std::string why;
    const bb::Bitmap running = render.Capture(540, 960, &why);
    if (running.empty())
        GTEST_SKIP() << "no offscreen context: " << why;
    ASSERT_TRUE(bar.gameObject()->activeInHierarchy()) << "the bar shows while a booster runs";

    s.gm().Pause();
    const float value = bar.value();
    s.Run(2.f);
    const bb::Bitmap paused = render.Capture(540, 960, &why);
    EXPECT_EQ(bar.value(), value);
    EXPECT_LT(Distance(MeanOver(running, *rt), MeanOver(paused, *rt)), 0.01f)
        << "the drawn bar does not move while paused";

    s.gm().Play();
    s.Run(2.f);
    const bb::Bitmap later = render.Capture(540, 960, &why);
    EXPECT_LT(bar.value(), value);
    EXPECT_GT(Distance(MeanOver(paused, *rt), MeanOver(later, *rt)), 0.05f)
        << "the drawn bar drains once play goes on";
}

}  // namespace
