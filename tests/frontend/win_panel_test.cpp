// The win panel as the player sees it: the final score counts up once the win has paid.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/render/bitmap.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/play_scene.h"

namespace {

const char* const kScore = "Canvas/WinPanel/FinalScore";

std::string ScoreShown() {
    return bb::FindGameObject(kScore)->GetComponent<bb::Text>()->text;
}

// How many pixels of the score's rectangle carry its text colour.
int InkOf(const bb::Bitmap& image) {
    bb::GameObject* go = bb::FindGameObject(kScore);
    const bb::Color ink = go->GetComponent<bb::Text>()->color;
    const bb::Rect r = go->GetComponent<bb::RectTransform>()->ScreenRect();
    const float toPixels = 540.f / static_cast<float>(bb::Screen::width());
    int n = 0;
    for (int y = static_cast<int>(r.y * toPixels); y < static_cast<int>(r.max().y * toPixels); ++y)
        for (int x = static_cast<int>(r.x * toPixels); x < static_cast<int>(r.max().x * toPixels);
             ++x) {
            if (x < 0 || y < 0 || x >= image.width || y >= image.height)
                continue;
            const bb::Color c = image.PixelAt(x, y);
            n += std::fabs(c.r - ink.r) < 0.1f && std::fabs(c.g - ink.g) < 0.1f &&
                 std::fabs(c.b - ink.b) < 0.1f;
        }
    return n;
}

TEST(WinPanelTest, TheFinalScoreCountsUpFromZeroAndEndsOnTheExactScore) {
    PlayScene s(0);
    s.Start();
    s.Tick();
    s.gm().totalEggsLeft = 0;
    s.timer().bonusTime = 80.f;  // 8 eggs and 80 bonus seconds: 120
    s.gm().PlayerWin();
    const int score = s.gm().finalScore;
    ASSERT_GT(score, 100) << "a score large enough to count through several numbers";
    // The level controller keeps writing the exact figure where it always did.
    EXPECT_EQ(s.gm().finalScoreText->text, std::to_string(score));
    s.Tick();
    EXPECT_EQ(ScoreShown(), "0") << "the count waits until the panel is up";

    bb::RenderSystem render;
    std::string skip;
    const bb::Bitmap start = render.Capture(540, 960, &skip);

    std::vector<int> seen;
    for (int i = 0; i < 40; ++i) {
        s.Run(0.05f);
        seen.push_back(std::stoi(ScoreShown()));
    }
    int between = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (i > 0) {
            EXPECT_GE(seen[i], seen[i - 1]) << "the score only counts up";
        }
        between += seen[i] > 0 && seen[i] < score;
    }
    EXPECT_GE(between, 5) << "the player sees it climb, not jump";
    EXPECT_EQ(seen.back(), score);

    if (start.empty())
        GTEST_SKIP() << "no offscreen context: " << skip;
    // The one "0" is drawn with much less ink than the three-digit final score.
    const bb::Bitmap end = render.Capture(540, 960, &skip);
    EXPECT_GT(InkOf(end), InkOf(start) * 2);
}

}  // namespace
