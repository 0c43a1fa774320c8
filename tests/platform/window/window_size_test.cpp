// The desktop window's size for a monitor's work area.
#include <gtest/gtest.h>

#include "platform/window/window.h"

namespace bb {
namespace {

TEST(WindowSizeTest, APortraitWindowFitsTheWorkAreaWithMarginsAndARequestIsBroughtInside) {
    struct Case {
        const char* what;
        WindowSize area, requested, want;
    };
    const Case cases[] = {
        // No request: 9:16 as tall as the work area less a twentieth above and below.
        {"a 1280 x 720 monitor less a 32-high panel", {1280, 688}, {}, {349, 620}},
        {"a 1920 x 1080 monitor", {1920, 1040}, {}, {527, 936}},
        {"a portrait monitor", {1080, 1880}, {}, {952, 1692}},
        // The old fixed window did not fit a 720-high screen: brought inside, same shape.
        {"540 x 960 on a 1280 x 720 monitor", {1280, 688}, {540, 960}, {349, 620}},
        {"a landscape request that fits", {1920, 1040}, {1280, 720}, {1280, 720}},
        {"a request wider than the screen", {1280, 1000}, {1600, 500}, {1152, 360}},
        {"never smaller than a small phone", {1920, 1040}, {90, 160}, {180, 320}},
        {"unless the screen is", {200, 300}, {}, {169, 300}},
        {"no monitor to ask", {0, 0}, {}, {540, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowSize got = FitPortraitWindow(c.area, c.requested);
        EXPECT_EQ(got.width, c.want.width);
        EXPECT_EQ(got.height, c.want.height);
        if (c.area.width > 0) {
            EXPECT_LE(got.width, c.area.width);
            EXPECT_LE(got.height, c.area.height);
        }
    }
}

}  // namespace
}  // namespace bb
