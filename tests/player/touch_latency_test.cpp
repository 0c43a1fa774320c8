// A thumb that lands on the play screen and starts to drag moves the farmer at once: the stick
// and the controller have its direction in the frame that reads the drag, and the body walks in
// the fixed step that follows (the next frame's, as that frame's own ran before the read).
#include <gtest/gtest.h>

#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "support/play_scene.h"

namespace {

TEST(TouchLatencyTest, ADragSteersInTheFrameThatReadsItAndWalksInTheNext) {
    PlayScene s(0);
    s.Run(0.2f);  // the screen's fade-in
    bb::FindGameObject("Canvas/StartPanel/StartButton")->GetComponent<bb::Button>()->Click();
    s.Run(0.5f);
    auto x = [&] { return s.player().transform()->position().x; };
    const float before = x();
    s.Tick();
    ASSERT_EQ(x(), before) << "standing still before the touch";
    const bb::Rect zone =
        bb::FindGameObject("Canvas/Joystick")->GetComponent<bb::RectTransform>()->ScreenRect();
    const bb::Vector2 at{zone.x + zone.width / 2.f, zone.y + zone.height / 2.f};

    // The thumb lands (the floating stick centres under it) ...
    s.session().input().TouchDown(0, at);
    s.Tick();
    ASSERT_EQ(x(), before);
    // ... and frame N reads its first movement, to the right.
    s.session().input().TouchMove(0, at + bb::Vector2{150.f, 0.f});
    s.Tick();
    // Frame N: the stick and the controller have the direction; the frame's fixed step ran
    // before the controller read it, so the body walks in the next one.
    EXPECT_GT(bb::FindObjectOfType<bb::Joystick>()->Horizontal(), 0.5f);
    EXPECT_GT(s.player().horizontalInput, 0.5f);
    s.Tick();
    // The walk of frame N + 1, in units a second (his full speed is several).
    EXPECT_GT((x() - before) * 60.f, 0.5f) << "walking right by frame N + 1";
}

}  // namespace
