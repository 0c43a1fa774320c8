// The menu screens drawn offscreen: what the player sees changes with the progress and the shop.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "data/persistent_keys.h"
#include "menu_scene.h"
#include "platform/render/bitmap.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"

namespace {

// Writes the picture beside the test binary (for looking at) and returns it.
bb::Bitmap Shoot(const std::string& name) {
    bb::Bitmap image = MenuScene::Capture();
    // Without a GL context the bitmap is empty: nothing is written, and the caller skips its test
    // on the same condition.
    if (!image.empty()) {
        std::filesystem::create_directories(std::string(BB_TEST_BINARY_DIR) + "/screens");
        bb::WritePng(image, std::string(BB_TEST_BINARY_DIR) + "/screens/" + name + ".png");
    }
    return image;
}

// The mean colour of a widget's rectangle on a 540 × 960 picture.
bb::Color MeanOver(const bb::Bitmap& image, const std::string& path) {
    // The screen size is shared state that ScreenRect depends on. It has to match the picture, or
    // the rectangle would not be in the picture's pixels.
    bb::Screen::SetSize(image.width, image.height);
    const bb::Rect r = MenuScene::Object(path).GetComponent<bb::RectTransform>()->ScreenRect();
    double sum[3] = {0, 0, 0};
    int n = 0;
    // Two pixels are left off each side, so that blended edges and neighbouring widgets do not
    // colour the mean.
    for (int y = static_cast<int>(r.y) + 2; y < static_cast<int>(r.y + r.height) - 2; ++y)
        for (int x = static_cast<int>(r.x) + 2; x < static_cast<int>(r.x + r.width) - 2; ++x) {
            // A widget may reach past the picture; the mean then covers only the part inside it.
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            const bb::Color c = image.PixelAt(x, y);
            sum[0] += c.r;
            sum[1] += c.g;
            sum[2] += c.b;
            ++n;
        }
    // A rectangle that is too small or wholly outside has no samples, and dividing by n would fail
    // to give a colour.
    if (n == 0)
        return {};
    return {float(sum[0] / n), float(sum[1] / n), float(sum[2] / n), 1.f};
}

// The brightest pixel (r + g + b) of a widget's rectangle.
float BrightestOver(const bb::Bitmap& image, const std::string& path) {
    bb::Screen::SetSize(image.width, image.height);
    const bb::Rect r = MenuScene::Object(path).GetComponent<bb::RectTransform>()->ScreenRect();
    float best = 0.f;
    for (int y = std::max(0, static_cast<int>(r.y));
         y < std::min(image.height, int(r.y + r.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x));
             x < std::min(image.width, int(r.x + r.width)); ++x) {
            const bb::Color c = image.PixelAt(x, y);
            best = std::max(best, c.r + c.g + c.b);
        }
    return best;
}

// Sums the differences of the three colour channels, so it runs from 0 for equal colours to 3 for
// black against white. Alpha plays no part.
float Distance(const bb::Color& a, const bb::Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

TEST(ScreensTest, ShopTierBarGrowsOnScreenWithAPurchase) {
    MenuScene s("ShopScene", [] { keys::Write(keys::currency, 500); });
    bb::Bitmap before = Shoot("shop_before");
    if (before.empty())
        GTEST_SKIP() << "no offscreen context";
    const bb::Color barBefore = MeanOver(before, "Canvas/RowSpeed/Bar");
    ASSERT_TRUE(MenuScene::Click("Canvas/RowSpeed/BuyButton"));
    // Lets the screen run a frame after the purchase before it is drawn again.
    s.Tick();
    bb::Bitmap after = Shoot("shop_after");
    EXPECT_GT(Distance(MeanOver(after, "Canvas/RowSpeed/Bar"), barBefore), 0.05f)
        << "the speed bar shows its first step";
    // The shield bar is the control: it must look the same, so the change above belongs to the
    // speed bar and not to the whole picture.
    EXPECT_LT(
        Distance(MeanOver(after, "Canvas/RowShield/Bar"), MeanOver(before, "Canvas/RowShield/Bar")),
        0.01f);
}

TEST(ScreensTest, OpenAndLockedCardsLookDifferent) {
    MenuScene s("LevelSelect", [] {
        // Opens cards 0 to 2, so card 1 below is an open one and card 3 a locked one.
        keys::Write(keys::HighestLevelID, 2);
        keys::Write(keys::Stars, 0, 3);
        keys::Write(keys::Stars, 1, 2);
        keys::Write(keys::Chicks, 1, 1);
    });
    bb::Bitmap image = Shoot("level_cards");
    if (image.empty())
        GTEST_SKIP() << "no offscreen context";
    const bb::Color open = MeanOver(image, "Canvas/RowSpring/Card1");
    const bb::Color locked = MeanOver(image, "Canvas/RowSpring/Card3");
    EXPECT_GT(Distance(open, locked), 0.1f);
}

TEST(ScreensTest, FarmShowsItsChicksOnTheField) {
    MenuScene s("FarmScene", [] {
        for (int i = 0; i < 5; ++i) keys::Write(keys::Chicks, i, 3);  // held to each level's
        for (int i = 0; i < 4; ++i) keys::Write(keys::Stars, i, 3);
        keys::Write(keys::HighestLevelID, 4);
        keys::Write(keys::FirstTimeFarm, 1);  // the pop-up was seen on an earlier visit
    });
    s.Run(2.f);
    bb::Bitmap image = Shoot("farm");
    if (image.empty())
        GTEST_SKIP() << "no offscreen context";
    EXPECT_FALSE(image.IsUniform());
}

TEST(ScreensTest, SettingsGearShowsItsTeeth) {
    MenuScene s("MainLevel");
    s.Run(2.f);  // past the fade-in
    bb::Bitmap image = Shoot("menu_gear");
    if (image.empty())
        GTEST_SKIP() << "no offscreen context";
    bb::Screen::SetSize(image.width, image.height);
    const bb::Rect r =
        MenuScene::Object("Canvas/SettingsButton").GetComponent<bb::RectTransform>()->ScreenRect();
    // Around the rim, between the body and the tips, teeth and gaps take turns: the colour
    // along that circle changes several times (a plain disc would not change at all).
    const float radius = 0.45f * std::min(r.width, r.height);
    // The sample at angle 0 serves as the tooth colour, so this relies on a tooth pointing right.
    // The radius is 90% of the way from the centre to the edge.
    const bb::Color centreOfRim =
        image.PixelAt(static_cast<int>(r.center().x + radius), static_cast<int>(r.center().y));
    int changes = 0;
    bool wasTooth = true;
    // Step 64 returns to the angle of step 0 and closes the circle. Sixteen edges over 64 steps
    // leave about four samples for each tooth or gap.
    for (int k = 0; k <= 64; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / 64.f;
        const bb::Color c = image.PixelAt(static_cast<int>(r.center().x + radius * std::cos(a)),
                                          static_cast<int>(r.center().y + radius * std::sin(a)));
        const bool tooth = Distance(c, centreOfRim) < 0.15f;
        // Adds 1 where the state flips; step 0 has no sample before it to compare with.
        changes += k > 0 && tooth != wasTooth;
        wasTooth = tooth;
    }
    // Asking for 12 of the 16 edges leaves room for some lost to blending or to the sampling step.
    EXPECT_GE(changes, 12) << "eight teeth make sixteen edges around the rim";
}

// The settings and quit panels dim everything beneath them: the sign-in greeting, the coin badge
// and the title are all drawn darker while a panel is open.
TEST(ScreensTest, MenuOverlaysDimEverythingBeneathThem) {
    const char* beneath[] = {"Canvas/SignIn/Status", "Canvas/Coins/Amount", "Canvas/Title"};
    const struct {
        const char* open;
        const char* close;
    } overlays[] = {{"Canvas/SettingsButton", "Canvas/SettingsPanel/Card/DoneButton"},
                    {"Canvas/QuitMenuButton", "Canvas/QuitPanel/Card/StayButton"}};
    MenuScene s("MainLevel");
    s.Run(2.f);  // past the fade-in and the sign-in
    ASSERT_FALSE(MenuScene::TextOf("Canvas/SignIn/Status").empty());
    const bb::Bitmap plain = Shoot("menu_plain");
    if (plain.empty())
        GTEST_SKIP() << "no offscreen context";
    for (const auto& overlay : overlays) {
        ASSERT_TRUE(MenuScene::Click(overlay.open)) << overlay.open;
        s.Run(0.5f);
        const bb::Bitmap dimmed = Shoot("menu_overlay");
        for (const char* widget : beneath) {
            SCOPED_TRACE(std::string(overlay.open) + " over " + widget);
            const float before = BrightestOver(plain, widget),
                        after = BrightestOver(dimmed, widget);
            EXPECT_GT(before, 2.f) << "drawn light on the plain menu";
            EXPECT_LT(after, 0.6f * before);
        }
        ASSERT_TRUE(MenuScene::Click(overlay.close)) << overlay.close;
        s.Run(0.5f);
    }
}

}  // namespace
