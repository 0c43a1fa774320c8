// The window loop's pacing, its slower frames at rest and its rest while the window is hidden.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/core/runtime.h"
#include "platform/window/window.h"

namespace bb {
namespace {

TEST(FramePacerTest, WaitsOutTheRestOfEachFrame) {
    FramePacer pacer(50.0);  // 20 ms a frame
    // Frames that took 5 ms each wait 15 ms; the schedule holds from the first frame's end.
    EXPECT_NEAR(pacer.WaitAfterFrame(0.005), 0.020, 1e-9);
    EXPECT_NEAR(pacer.WaitAfterFrame(0.030), 0.015, 1e-9);
    // A frame that ran 5 ms into the next slot goes on at once and the schedule holds; one that
    // fell more than a frame behind starts a new schedule instead of rushing out frames.
    EXPECT_NEAR(pacer.WaitAfterFrame(0.070), 0.0, 1e-9);
    EXPECT_NEAR(pacer.WaitAfterFrame(0.080), 0.005, 1e-9);
    EXPECT_NEAR(pacer.WaitAfterFrame(0.300), 0.0, 1e-9);
    EXPECT_NEAR(pacer.WaitAfterFrame(0.305), 0.015, 1e-9);
}

TEST(FramePacerTest, FallsBackTo60HzWhenTheRateCannotBeRead) {
    for (double rate : {0.0, -1.0, 5.0, 10000.0})
        EXPECT_NEAR(FramePacer(rate).interval(), 1.0 / 60.0, 1e-12) << rate;
    EXPECT_NEAR(FramePacer(144.0).interval(), 1.0 / 144.0, 1e-12);
}

TEST(FramePacerTest, ASlowerRateAtRestAndTheDisplaysAgainAtOnce) {
    FramePacer pacer(50.0);  // 20 ms a frame
    pacer.SetRate(25.0);     // resting: 40 ms a frame
    EXPECT_NEAR(pacer.WaitAfterFrame(0.005), 0.040, 1e-9);
    pacer.SetRate(500.0);  // never faster than the display
    EXPECT_NEAR(pacer.interval(), 0.020, 1e-12);
    // Back to the display's rate after a tap: the next frame is not held to the slow slot.
    pacer.SetRate(25.0);
    pacer.WaitAfterFrame(0.100);
    pacer.SetRate(0.0);
    EXPECT_NEAR(pacer.WaitAfterFrame(0.110), 0.020, 1e-9);
}

// A window whose visibility the test sets; it counts what the loop does with it.
class StubWindow final : public Window {
public:
    bool isHidden = false;
    int polls = 0, waits = 0;
    void SetInputFeed(InputFeed*) override {}
    void SetPauseHandler(std::function<void(bool)>) override {}
    void PollEvents() override { ++polls; }
    void WaitEvents(double) override { ++waits; }
    bool shouldClose() const override { return false; }
    void RequestClose() override {}
    int windowWidth() const override { return 54; }
    int windowHeight() const override { return 96; }
    void SetTitle(const std::string&) override {}
    double refreshRate() const override { return 480.0; }  // keeps the test short
    bool hidden() const override { return isHidden; }
    bool MakeCurrent() override { return true; }
    int width() const override { return 54; }
    int height() const override { return 96; }
    unsigned framebuffer() const override { return 0; }
    bool isGles() const override { return false; }
};

TEST(WindowLoopTest, AHiddenWindowDrawsNoFramesUntilItIsShownAgain) {
    Runtime rt;
    StubWindow window;
    int rounds = 0;
    std::int64_t framesWhileHidden = -1;
    RunWindowLoop(rt, window, [&] {
        ++rounds;
        if (rounds == 4) {
            window.isHidden = true;
            framesWhileHidden = rt.frame();
        }
        if (rounds == 10) {
            EXPECT_EQ(rt.frame(), framesWhileHidden) << "no frame ticked while hidden";
            window.isHidden = false;
        }
        return rounds < 13;
    });
    EXPECT_EQ(window.waits, 6);  // rounds 4–9 slept on the window's events
    EXPECT_EQ(window.polls, 6);  // rounds 1–3 and 10–12 drew a frame each
    EXPECT_EQ(rt.frame(), framesWhileHidden + 3);
}

TEST(WindowLoopTest, AtRestTheLoopWaitsOnTheWindowsEventsSoInputEndsTheWait) {
    Runtime rt;
    StubWindow window;
    int rounds = 0;
    RunWindowLoop(
        rt, window, [&] { return ++rounds <= 6; },
        [&] { return rounds <= 3 ? 0.0 : 30.0; });  // at rest from the fourth frame
    EXPECT_EQ(window.polls, 6);
    EXPECT_EQ(window.waits, 3);  // frames 4–6 waited on the window, not in a blind sleep
}

}  // namespace
}  // namespace bb
