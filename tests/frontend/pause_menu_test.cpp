// The play screen's pause: the button over the running level, the panel it opens, and the pause
// that comes with the application losing focus or its page being hidden.
#include <gtest/gtest.h>

#include "apps/brambleby/screen_walk.h"
#include "frontend/pause_menu.h"
#include "platform/core/time.h"
#include "platform/render/bitmap.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/ui/rect_transform.h"
#include "support/play_scene.h"

namespace {

// False for an object switched off by itself or by a parent, and also for a path that finds
// nothing.
bool Shown(const char* path) {
    bb::GameObject* go = bb::FindGameObject(path);
    return go && go->activeInHierarchy();
}

bb::Vector2 MiddleOf(const char* path) {
    bb::GameObject* go = bb::FindGameObject(path);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. A missing
    // object is reported, and the empty rectangle then gives the point 0, 0 instead of a crash.
    EXPECT_NE(go, nullptr) << path;
    const bb::Rect r = go ? go->GetComponent<bb::RectTransform>()->ScreenRect() : bb::Rect{};
    return {r.x + r.width / 2.f, r.y + r.height / 2.f};
}

// The play scene on level 0, its fade-in over; Start() taps the start button as a player does.
struct PausePlay {
    PlayScene scene{0};
    // Built from the scene's session, so it has to stay declared after the scene.
    ScreenWalker walker{scene.session(), false};
    bb::InputFeed& input() { return scene.session().input(); }

    // EXPECT, because a constructor cannot hold an ASSERT: a fade-in that does not clear is
    // reported, yet the test body still runs.
    PausePlay() { EXPECT_TRUE(walker.RunUntilClear("BuildScene", 2.0).ok()); }
    // A tap as a player taps, and the frame that reads the finger's lift.
    void Tap(const char* path) {
        // A failed ASSERT leaves only this function, not the test that called it.
        ASSERT_TRUE(walker.Tap(path).ok()) << path;
        scene.Tick();
    }
    void Start() {
        Tap("Canvas/StartPanel/StartButton");
        scene.Run(0.3f);
    }
    // A thumb down on the stick's zone and dragged to the right, held.
    void HoldStick() {
        const bb::Vector2 at = MiddleOf("Canvas/Joystick");
        // Finger 5 is the one the tests go on to move and lift. The frame between down and move
        // lets the stick take the press before the drag; 200 to the right is what steers it.
        input().TouchDown(5, at);
        scene.Tick();
        input().TouchMove(5, at + bb::Vector2{200.f, 0.f});
        scene.Run(0.3f);
    }
    bb::Vector3 Farmer() { return scene.player().transform()->position(); }
};

// One finger stays down from before the pause until after the resume, which is the case where a
// stick could go on steering by itself.
TEST(PauseMenuTest, ThePauseButtonStopsTheLevelWithTheStickLetGoAndResumeRunsIt) {
    PausePlay p;
    EXPECT_FALSE(Shown("Canvas/PauseButton")) << "not over the start panel";
    p.Start();
    ASSERT_TRUE(Shown("Canvas/PauseButton"));
    p.HoldStick();
    bb::Joystick& stick = *bb::FindObjectOfType<bb::Joystick>();
    ASSERT_GT(stick.Horizontal(), 0.5f) << "the thumb steers";

    p.Tap("Canvas/PauseButton");
    EXPECT_TRUE(Shown("Canvas/PausePanel"));
    EXPECT_FALSE(Shown("Canvas/PauseButton"));
    EXPECT_EQ(bb::Time::timeScale(), 0.f);
    EXPECT_EQ(stick.Horizontal(), 0.f) << "the stick lets go";
    // Taken once the level has stopped, so movement before the pause does not count.
    const bb::Vector3 at = p.Farmer();
    // The held finger keeps moving during the pause, so the farmer stands still despite fresh
    // input, not for want of it.
    p.input().TouchMove(5, MiddleOf("Canvas/Joystick") + bb::Vector2{300.f, 0.f});
    p.scene.Run(1.f);
    EXPECT_EQ(p.Farmer().x, at.x) << "nothing moves while paused";
    EXPECT_EQ(p.Farmer().z, at.z);

    p.Tap("Canvas/PausePanel/Card/ResumeButton");
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    EXPECT_TRUE(Shown("Canvas/PauseButton"));
    EXPECT_EQ(bb::Time::timeScale(), 1.f);
    // Still the same touch: moving it again after the resume must not take hold of the stick.
    p.input().TouchMove(5, MiddleOf("Canvas/Joystick") + bb::Vector2{320.f, 0.f});
    p.scene.Run(0.2f);
    EXPECT_EQ(stick.Horizontal(), 0.f) << "a drag begun before the pause steers nothing after it";
    // The finger is lifted and a frame passes before HoldStick puts finger 5 down again, so the
    // stick sees a new touch and not more of the old one.
    p.input().TouchUp(5, MiddleOf("Canvas/Joystick"));
    p.scene.Tick();
    p.HoldStick();
    EXPECT_GT(stick.Horizontal(), 0.5f) << "a new touch steers again";
    EXPECT_NE(p.Farmer().x, at.x);
}

// Takes the focus away at three moments, on the start panel, in play and after a win; only in play
// may the pause panel come up.
TEST(PauseMenuTest, LosingFocusInPlayComesBackOnThePausePanel) {
    PausePlay p;
    bb::Runtime& rt = p.scene.runtime();
    rt.ApplicationPause(true);
    rt.ApplicationPause(false);
    p.scene.Tick();
    EXPECT_FALSE(Shown("Canvas/PausePanel")) << "at the start panel there is nothing to pause";
    EXPECT_EQ(bb::Time::timeScale(), 1.f);

    p.Start();
    p.HoldStick();
    rt.ApplicationPause(true);  // focus lost, minimised or the page hidden
    // Frames run both while the focus is away and after it returns, so the panel has to stay until
    // the player resumes and not close with the returning focus.
    p.scene.Run(0.5f);
    rt.ApplicationPause(false);
    p.scene.Run(0.5f);
    EXPECT_TRUE(Shown("Canvas/PausePanel"));
    EXPECT_EQ(bb::Time::timeScale(), 0.f);
    EXPECT_EQ(bb::FindObjectOfType<bb::Joystick>()->Horizontal(), 0.f);

    // Over the win panel, focus comes and goes and the panel stays the win panel.
    p.Tap("Canvas/PausePanel/Card/ResumeButton");
    // The level is resumed first, so a pause panel seen after the win could only come from the new
    // loss of focus.
    p.scene.gm().PlayerWin();
    p.scene.Tick();
    rt.ApplicationPause(true);
    p.scene.Tick();
    EXPECT_FALSE(Shown("Canvas/PausePanel"));
    EXPECT_FALSE(Shown("Canvas/PauseButton"));
}

TEST(PauseMenuTest, ThePanelDimsTheFieldUnderItsCard) {
    PausePlay p;
    p.Start();
    bb::RenderSystem render;
    std::string skip;
    const bb::Bitmap playing = render.Capture(540, 960, &skip);
    // An empty bitmap means that nothing could be drawn on this machine, so the test is skipped
    // and not failed.
    if (playing.empty())
        GTEST_SKIP() << "no offscreen context: " << skip;
    // Turns screen positions into pixels of the capture: on a screen 1080 wide, sx is 0.5 and x =
    // 540 reads column 270.
    const float sx = 540.f / bb::Screen::width(), sy = 960.f / bb::Screen::height();
    auto pixel = [&](const bb::Bitmap& b, bb::Vector2 at) {
        return b.PixelAt(static_cast<int>(at.x * sx), static_cast<int>(at.y * sy));
    };
    p.Tap("Canvas/PauseButton");
    const bb::Bitmap paused = render.Capture(540, 960, &skip);
    // The same point of the field is read in both captures, so the difference comes from the
    // panel.
    const bb::Vector2 field{bb::Screen::width() * 0.1f, bb::Screen::height() * 0.2f};
    const bb::Color before = pixel(playing, field), after = pixel(paused, field);
    // A green of 0.5 before the pause has to fall below 0.3.
    EXPECT_LT(after.g, before.g * 0.6f) << "the field is dimmed";
    const bb::Color card = pixel(paused, MiddleOf("Canvas/PausePanel/Card/Title"));
    EXPECT_GT(card.r, 0.9f);
    EXPECT_GT(card.b, 0.8f) << "the cream card behind the title";
    const bb::Color resume = pixel(paused, MiddleOf("Canvas/PausePanel/Card/ResumeButton"));
    EXPECT_GT(resume.g, resume.r) << "the green Resume button";
}

}  // namespace
