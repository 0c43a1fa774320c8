// The level countdown, its bonus and texts, and the booster countdown.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/number_format.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/channel_counter.h"
#include "support/play_scene.h"

namespace {

// Checks the level clock and the booster clock by setting the time left in maxTime and then
// running frames of a play scene. The value is set after Start, and each default frame takes 1/60
// s from it. Other tests stop time with a scale of 0 and call CountTime themselves, which
// recomputes bonus and texts without moving the clock. The time scale is global, so those tests
// set it back to 1 at their end.
TEST(GameTimerTest, TimedLevelIsLostOnTheFirstFrameAtOrBelowZeroAndOnlyOnce) {
    PlayScene s(2);  // the timed level: 40 s
    ASSERT_TRUE(s.level().doesLevelHaveTimer);
    ChannelCounter lost(s.gm().OnGameLose);
    s.Start();
    s.timer().maxTime = 0.03f;
    s.Tick();  // 0.0133 left
    EXPECT_EQ(lost.count(), 0);
    EXPECT_FALSE(s.gm().gameOver);
    s.Tick();  // below 0
    EXPECT_EQ(lost.count(), 1);
    EXPECT_TRUE(s.gm().gameOver);
    for (int i = 0; i < 30; ++i) s.Tick();
    EXPECT_EQ(lost.count(), 1) << "play stops with the loss, and so does the countdown";
    // Revival gives half the level time back, whatever was left.
    s.gm().StartPlayerRevive();
    EXPECT_FLOAT_EQ(s.timer().maxTime, 20.f);
}

TEST(GameTimerTest, TheClockTicksOnEachOfATimedLevelsLastTenSeconds) {
    PlayScene s(2);  // timed
    ChannelCounter ticks(s.timer().OnFinalSeconds);
    std::vector<float> at;  // the time left at each tick
    s.timer().OnFinalSeconds->OnRaise.AddListener([&] { at.push_back(s.timer().maxTime); });
    s.Start();
    s.timer().maxTime = 12.5f;
    // 12.5 - 2.4 leaves 10.1, just above the first tick; the next 11 s then run past zero and
    // cover all ten.
    s.Run(2.4f);
    EXPECT_EQ(ticks.count(), 0) << "not before the last ten";
    s.Run(11.f);
    EXPECT_TRUE(s.gm().gameOver);
    ASSERT_EQ(ticks.count(), 10) << "10, 9 … 1, and none for the end itself";
    // A tick falls on the first frame that reaches the whole second, so it may come up to 1/60 s
    // late; 0.02 allows for that.
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(at[static_cast<size_t>(i)], 10.f - i, 0.02f);

    PlayScene untimed(0);
    ChannelCounter none(untimed.timer().OnFinalSeconds);
    untimed.Start();
    untimed.timer().maxTime = 5.f;
    untimed.Run(3.f);
    EXPECT_EQ(none.count(), 0) << "a level without a clock does not tick";
}

TEST(GameTimerTest, BonusTextsAndMinutes) {
    PlayScene s(0);
    struct Case {
        float remainingAfterStep;
        float bonus;
    };
    // With the game paused the frame step is 0, so CountTime leaves the remaining time as set.
    bb::Time::SetTimeScale(0.f);
    s.Tick();
    // The bonus is half the time left, but nothing at 5 s: 5.2 gives 2.6 and 100.5 gives 50.25.
    // The text checks below read the last case, 100.5 s, as 1 minute and 40.50 seconds.
    for (Case c : {Case{5.f, 0.f}, Case{5.2f, 2.6f}, Case{100.5f, 50.25f}}) {
        s.timer().maxTime = c.remainingAfterStep;
        s.timer().CountTime();  // outside a frame the step is 0
        EXPECT_FLOAT_EQ(s.timer().bonusTime, c.bonus) << c.remainingAfterStep;
    }
    EXPECT_EQ(s.timer().minutes, "1");
    EXPECT_EQ(s.timer().seconds, "40.50");
    EXPECT_EQ(s.timer().timeSpent, "101 s") << "whole seconds, halves away from zero";
    EXPECT_EQ(s.timer().timer->text, "101 s");
    bb::Time::SetTimeScale(1.f);
}

TEST(GameTimerTest, ATimeBeyondTheIntRangeGivesDefinedMinutesAndASaturatedScore) {
    PlayScene s(0);
    bb::Time::SetTimeScale(0.f);
    s.Tick();
    s.timer().maxTime = 1e38f;
    s.timer().CountTime();
    EXPECT_EQ(s.timer().minutes, "16666666666666");
    s.gm().totalEggsLeft = 0;
    s.gm().PlayerWin();
    // The largest 32-bit int. Converting a larger float to int is undefined in C++, so the score
    // has to be limited before the conversion.
    EXPECT_EQ(s.gm().finalScore, 2147483647) << "a huge bonus saturates instead of wrapping";
    bb::Time::SetTimeScale(1.f);
}

TEST(GameTimerTest, FirstFrameShowsTheLevelTime) {
    PlayScene s(2);
    EXPECT_EQ(s.timer().timer->text, "40 s");
    EXPECT_TRUE(s.timer().timerContainer->activeSelf()) << "shown in a timed level";
    EXPECT_FLOAT_EQ(s.timer().timerSlider->maxValue, 40.f);
    PlayScene untimed(0);
    EXPECT_FALSE(untimed.timer().timerContainer->activeSelf());
}

TEST(GameTimerTest, UntimedLevelNeverLosesOnTime) {
    PlayScene s(0);  // 60 s, no timer
    s.Start();
    s.timer().maxTime = 1.f;
    s.Run(3.f);
    EXPECT_FALSE(s.gm().gameOver);
    EXPECT_LT(s.timer().maxTime, 0.f);
    // Used time is the level's 60 s minus what is left, so it goes past 60 once the clock is below
    // zero.
    EXPECT_GT(s.timer().timeUsed, 60.f);
    EXPECT_EQ(s.timer().bonusTime, 0.f);
}

TEST(GameTimerTest, NeitherCountdownMovesWhilePaused) {
    PlayScene s(2);
    s.Start();
    s.timer().CarriedBooster(3.f, 0);
    const float remaining = s.timer().maxTime;
    s.gm().Pause();
    // Longer than the 3 s booster, which would have run out if it still counted.
    s.Run(5.f);
    EXPECT_EQ(s.timer().maxTime, remaining);
    EXPECT_EQ(s.timer().boosterText->text, "3s");
    s.gm().Play();
}

TEST(GameTimerTest, BoosterCountdownStepsInSinglePrecision) {
    struct Case {
        float seconds;
        int steps;
    };
    // Repeatedly taking 0.1f away gathers rounding error: from 3 a tiny rest is left after 30
    // steps, which costs a 31st, while 10 is used up in exactly 100. Counting in another precision
    // could change these numbers.
    for (Case c : {Case{3.f, 31}, Case{10.f, 100}}) {
        PlayScene s(0);
        ChannelCounter up(s.timer().OnPowerUp), down(s.timer().OnPowerDown);
        s.timer().CarriedBooster(c.seconds, 1);
        EXPECT_EQ(up.count(), 1);
        EXPECT_EQ(s.timer().boosterText->text, bb::numfmt::F0(c.seconds) + "s");
        // Frames of exactly 0.1 s: one step per frame.
        int frames = 0;
        // The limit turns a countdown that never ends into a failed check instead of a hang.
        while (down.count() == 0 && frames < 500) {
            s.Tick(0.1f);
            ++frames;
        }
        EXPECT_EQ(frames, c.steps) << c.seconds << " s";
    }
    PlayScene s(0);
    ChannelCounter down(s.timer().OnPowerDown);
    s.timer().CarriedBooster(0.f, 0);
    EXPECT_EQ(down.count(), 1) << "nothing to count: it ends at once";
}

}  // namespace
