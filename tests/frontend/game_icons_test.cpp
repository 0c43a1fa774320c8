// The game's icons as a player sees them: each sprite name the scenes use is drawn offscreen and
// its picture checked, not the plain rectangle the interface falls back to for a name it does not
// know. Skipped with the reason when this machine has no offscreen context.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/game_icons.h"
#include "platform/render/bitmap.h"
#include "platform/render/render_system.h"
#include "platform/render/ui_draw_list.h"
#include "platform/render/ui_painter.h"

namespace {

constexpr int kSize = 64;
// The icon's box inside the image, with a margin that stays background.
constexpr int kBox0 = 8, kBox1 = 56;

// Which pixels of the image the icon covers (differing from the background).
struct Picture {
    std::vector<bool> covered;
    std::vector<bb::Color> colors;
    bool At(int x, int y) const { return covered[static_cast<std::size_t>(y * kSize + x)]; }
    // The covered share of the icon's box.
    float Coverage() const {
        int n = 0;
        for (int y = kBox0; y < kBox1; ++y)
            for (int x = kBox0; x < kBox1; ++x) n += At(x, y);
        return static_cast<float>(n) / static_cast<float>((kBox1 - kBox0) * (kBox1 - kBox0));
    }
    // Any covered pixel in the square of side 5 around (u, v) in box coordinates (0..1, v = 0 at
    // the box's top edge).
    bool Near(float u, float v) const {
        const int cx = kBox0 + static_cast<int>(u * (kBox1 - kBox0 - 1)),
                  cy = kBox0 + static_cast<int>(v * (kBox1 - kBox0 - 1));
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x)
                if (x >= 0 && y >= 0 && x < kSize && y < kSize && At(x, y))
                    return true;
        return false;
    }
};

bool Differs(const bb::Color& a, const bb::Color& b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.06f;
}

class GameIconsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterGameIcons(); }

    // The sprite drawn at the box in white; false with the reason when nothing can draw.
    bool Draw(const std::string& name, Picture& out) {
        render.SetOverlayBuilder([&](bb::UiDrawList& list, int, int) {
            render.painter().DrawSprite(list, name, {kBox0, kBox0, kBox1 - kBox0, kBox1 - kBox0},
                                        bb::Color::White());
        });
        bb::Bitmap image = render.Capture(kSize, kSize, &why);
        if (image.empty())
            return false;
        const bb::Color background = image.PixelAt(0, 0);
        out.covered.assign(kSize * kSize, false);
        out.colors.clear();
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                out.colors.push_back(image.PixelAt(x, kSize - 1 - y));  // rows from the top
                out.covered[static_cast<std::size_t>(y * kSize + x)] =
                    Differs(out.colors.back(), background);
            }
        return true;
    }

    bb::RenderSystem render;
    std::string why;
};

TEST_F(GameIconsTest, EachSpriteNameDrawsItsOwnPictureNotABox) {
    struct Spot {
        float u, v;
        bool covered;
    };
    struct Case {
        const char* name;
        std::vector<Spot> spots;
    };
    const Spot centre{0.5f, 0.5f, true};
    const Spot corners[] = {
        {0.02f, 0.02f, false}, {0.98f, 0.02f, false}, {0.02f, 0.98f, false}, {0.98f, 0.98f, false}};
    auto round = [&](const char* name) {
        return Case{name, {centre, corners[0], corners[1], corners[2], corners[3]}};
    };
    const std::vector<Case> cases = {
        // A star's five points leave the box's corners and the middle of its bottom edge empty.
        {"star", {centre, corners[0], corners[1], {0.5f, 0.08f, true}, {0.5f, 0.95f, false}}},
        {"star_empty", {corners[0], corners[1], {0.5f, 0.08f, true}, {0.5f, 0.95f, false}}},
        round("heart"),
        round("coin"),
        round("egg"),
        round("mood_dizzy"),
        {"shield", {centre}},
        {"speed", {centre}},
        {"pan", {centre}},
        {"fryingPan", {centre}},
        {"Mystery", {centre}},
        // Two bars with a gap between them.
        {"PauseButton", {{0.5f, 0.5f, false}, {0.3f, 0.5f, true}, {0.7f, 0.5f, true}}},
    };
    std::vector<Picture> pictures;
    for (const Case& c : cases) {
        Picture p;
        if (!Draw(c.name, p))
            GTEST_SKIP() << "no offscreen context: " << why;
        const float coverage = p.Coverage();
        EXPECT_GT(coverage, 0.1f) << c.name << " draws almost nothing";
        EXPECT_LT(coverage, 0.9f) << c.name << " fills its whole box (the fallback rectangle?)";
        for (const Spot& s : c.spots)
            EXPECT_EQ(p.Near(s.u, s.v), s.covered)
                << c.name << " at (" << s.u << ", " << s.v << ") should be "
                << (s.covered ? "drawn" : "empty");
        pictures.push_back(std::move(p));
    }
    // No two icons look alike (an icon that fell back to another's picture would), but the two
    // names of the frying pan draw the same pan.
    for (std::size_t i = 0; i < pictures.size(); ++i)
        for (std::size_t j = i + 1; j < pictures.size(); ++j) {
            int differing = 0;
            for (std::size_t k = 0; k < pictures[i].colors.size(); ++k)
                differing += Differs(pictures[i].colors[k], pictures[j].colors[k]);
            const bool aliases =
                std::string(cases[i].name) == "pan" && std::string(cases[j].name) == "fryingPan";
            if (aliases)
                EXPECT_EQ(differing, 0) << "pan and fryingPan";
            else
                EXPECT_GT(differing, kSize * kSize / 50)
                    << cases[i].name << " and " << cases[j].name << " look the same";
        }
}

TEST_F(GameIconsTest, ANameWithoutAnIconFallsBackToTheBoxTheCheckAboveRefuses) {
    Picture p;
    if (!Draw("no_such_icon", p))
        GTEST_SKIP() << "no offscreen context: " << why;
    EXPECT_GT(p.Coverage(), 0.9f);
}

}  // namespace
