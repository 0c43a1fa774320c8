// Timed routines, one-shot timers and tweens on the frame clock.
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/routines/routine.h"
#include "platform/routines/routine_scheduler.h"
#include "platform/routines/timer_service.h"
#include "platform/tween/tween.h"

namespace bb {
namespace {

// Adds nothing to Behaviour; it serves as the owner that StartRoutine is called on.
struct Runner : Behaviour {};

// Members are initialised in the order they are declared, and the order matters: ActiveScene()
// needs the Runtime, and the owner needs the object.
class RoutinesTest : public ::testing::Test {
protected:
    Runtime rt;
    GameObject* go = ActiveScene().CreateGameObject("owner");
    Runner* owner = go->AddComponent<Runner>();
};

// The mark count shows how far the routine has come: 1 once it has started, 2 after the wait. It
// writes through pointers to the test's locals, so it must not be resumed after the test body has
// returned.
Routine WaitThenMark(float seconds, bool real, int* marks, double* at) {
    ++*marks;
    if (real)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    *at = Time::timeAsDouble();
    ++*marks;
}

TEST_F(RoutinesTest, RunsAtOnceUntilFirstWait) {
    int marks = 0;
    double at = -1;
    // StartRoutine runs the body up to its first co_await before it returns, so the first mark is
    // there without a tick.
    owner->StartRoutine(WaitThenMark(0.5f, false, &marks, &at));
    EXPECT_EQ(marks, 1);
}

TEST_F(RoutinesTest, ScaledWaitResumesOnFirstFrameAtOrPastItsTime) {
    int marks = 0;
    double at = -1;
    owner->StartRoutine(WaitThenMark(0.5f, false, &marks, &at));
    int frames = 0;
    // The limit of 100 frames keeps the test from hanging if the routine never resumes.
    while (marks < 2 && frames < 100) {
        rt.Tick(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 5);
    // The slack covers the rounding of five added steps of 0.1.
    EXPECT_GE(at, 0.5 - 1e-6);
}

TEST_F(RoutinesTest, TimeScaleZeroFreezesScaledWaitsButNotRealOnes) {
    int scaledMarks = 0, realMarks = 0;
    double a = 0, b = 0;
    bool timerFired = false;
    // Two waits, a timer and a tween all get 0.3 seconds, so the time scale alone decides which of
    // them finish.
    owner->StartRoutine(WaitThenMark(0.3f, false, &scaledMarks, &a));
    owner->StartRoutine(WaitThenMark(0.3f, true, &realMarks, &b));
    Timers::After(0.3f, [&] { timerFired = true; });
    float tweened = 0.f;
    rt.tweens().To(0.f, 1.f, 0.3f, [&](float v) { tweened = v; });
    Time::SetTimeScale(0.f);
    // Ten ticks pass one second of real time but no scaled time.
    for (int i = 0; i < 10; ++i) rt.Tick(0.1f);
    EXPECT_EQ(scaledMarks, 1);
    EXPECT_EQ(realMarks, 2) << "real-time waits ignore the time scale";
    EXPECT_FALSE(timerFired);
    EXPECT_EQ(tweened, 0.f);
    Time::SetTimeScale(1.f);
    // Four ticks give 0.4 seconds, one step more than needed, so rounding in the sum cannot decide
    // the result.
    for (int i = 0; i < 4; ++i) rt.Tick(0.1f);
    EXPECT_EQ(scaledMarks, 2);
    EXPECT_TRUE(timerFired);
    EXPECT_FLOAT_EQ(tweened, 1.f);
}

Routine Frames(std::vector<std::int64_t>* seen) {
    for (int i = 0; i < 3; ++i) {
        seen->push_back(Time::frameCount());
        co_await NextFrame{};
    }
}

TEST_F(RoutinesTest, NextFrameWaitsExactlyOneFrame) {
    std::vector<std::int64_t> seen;
    rt.Tick(0.01f);
    owner->StartRoutine(Frames(&seen));
    rt.Tick(0.01f);
    rt.Tick(0.01f);
    // The first entry is written inside StartRoutine, when one frame has been counted; each of the
    // two later ticks resumes the routine once and adds the next number.
    EXPECT_EQ(seen, (std::vector<std::int64_t>{1, 2, 3}));
}

Routine Child(int* step) {
    co_await WaitForSeconds{0.2f};
    *step = 1;
}
Routine Parent(Behaviour* b, int* step, bool* after) {
    // Starting the child hands back something that can be awaited, and the parent goes on only
    // when the child has ended. The flag is therefore true only if the child had already written
    // its step.
    co_await b->StartRoutine(Child(step));
    *after = *step == 1;
}
Routine UntilFlag(bool* flag, bool* done) {
    // The lambda captures the pointer, not the value, so each check reads the flag afresh.
    co_await WaitUntil{[flag] { return *flag; }};
    *done = true;
}

TEST_F(RoutinesTest, WaitsOnConditionsAndOtherRoutines) {
    int step = 0;
    bool after = false, flag = false, done = false;
    owner->StartRoutine(Parent(owner, &step, &after));
    owner->StartRoutine(UntilFlag(&flag, &done));
    // Three ticks cover the child's 0.2 seconds. The condition is still false, so the other
    // routine keeps waiting until the flag is set.
    for (int i = 0; i < 3; ++i) rt.Tick(0.1f);
    EXPECT_TRUE(after);
    EXPECT_FALSE(done);
    flag = true;
    rt.Tick(0.1f);
    EXPECT_TRUE(done);
}

// Counts once when started and once for each frame it is resumed. It never returns, so only its
// owner's end can stop it.
Routine Forever(int* count) {
    for (;;) {
        ++*count;
        co_await NextFrame{};
    }
}

TEST_F(RoutinesTest, RoutinesEndWhenTheOwnerIsDeactivatedOrDestroyed) {
    int count = 0;
    owner->StartRoutine(Forever(&count));
    rt.Tick(0.01f);
    EXPECT_EQ(count, 2);
    owner->SetEnabled(false);
    rt.Tick(0.01f);
    EXPECT_EQ(count, 3) << "disabling the behaviour alone keeps its routines";
    // Deactivating the object ends the routine for good. Once the object is active again only the
    // newly started one counts: 3 becomes 4 at the start and 5 at the next tick, where a revived
    // first routine would have added one more.
    go->SetActive(false);
    rt.Tick(0.01f);
    EXPECT_EQ(count, 3);
    go->SetActive(true);
    owner->SetEnabled(true);
    owner->StartRoutine(Forever(&count));
    EXPECT_EQ(count, 4);
    rt.Destroy(go);
    rt.Tick(0.01f);  // runs once more this frame, then the object goes
    rt.Tick(0.01f);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(rt.routines().activeCount(), 0);
}

Routine DeactivatesItself(GameObject* go, int* after) {
    co_await NextFrame{};
    // The routine is still executing when it switches off its owner, so its coroutine frame may be
    // freed only after it suspends again. The second increment is then never reached.
    go->SetActive(false);
    ++*after;  // the frame finishes its step, then goes
    co_await NextFrame{};
    ++*after;
}

TEST_F(RoutinesTest, RoutineMayDeactivateItsOwnObject) {
    int after = 0;
    owner->StartRoutine(DeactivatesItself(go, &after));
    for (int i = 0; i < 3; ++i) rt.Tick(0.01f);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(rt.routines().activeCount(), 0);
}

TEST_F(RoutinesTest, TimersFireOnceInOrderAndCanBeCancelled) {
    std::vector<int> fired;
    Timers::After(0.3f, [&] { fired.push_back(3); });
    Timers::After(0.1f, [&] { fired.push_back(1); });
    TimerHandle cancelled = Timers::After(0.2f, [&] { fired.push_back(2); });
    TimerHandle real = Timers::After(
        0.1f, [&] { fired.push_back(9); }, TimeKind::Real);
    EXPECT_TRUE(Timers::Cancel(cancelled));
    // A second cancel finds nothing pending and reports false.
    EXPECT_FALSE(Timers::Cancel(cancelled));
    for (int i = 0; i < 10; ++i) rt.Tick(0.1f);
    // The timers 1 and 9 fall due on the same tick, one on scaled and one on real time, and come
    // out in the order they were made. Timer 3 was made first but is due last.
    EXPECT_EQ(fired, (std::vector<int>{1, 9, 3}));
    EXPECT_FALSE(rt.timers().IsPending(real));
    EXPECT_EQ(rt.timers().pendingCount(), 0);
}

TEST_F(RoutinesTest, TweensEaseToTheirEndAndComplete) {
    Transform* t = go->transform();
    bool completed = false;
    rt.tweens().LocalMoveY(*t, 2.f, 1.f).SetEase(Ease::Linear).OnComplete([&] {
        completed = true;
    });
    // Half of the one second has passed, and with linear easing y is halfway from 0 to 2.
    for (int i = 0; i < 5; ++i) rt.Tick(0.1f);
    EXPECT_NEAR(t->localPosition().y, 1.f, 1e-4f);
    for (int i = 0; i < 5; ++i) rt.Tick(0.1f);
    EXPECT_FLOAT_EQ(t->localPosition().y, 2.f);
    EXPECT_TRUE(completed);

    float v = 0.f;
    Tween tw = rt.tweens().To(0.f, 10.f, 1.f, [&](float x) { v = x; });
    rt.Tick(0.5f);
    tw.Cancel();
    // The value is read after the cancel, so any later call of the setter would show as a
    // difference.
    float frozen = v;
    rt.Tick(0.5f);
    EXPECT_EQ(v, frozen);
    EXPECT_FALSE(tw.IsActive());

    // This tween is bound to the transform of the object destroyed next. It must be dropped before
    // it writes to a transform that no longer exists.
    rt.tweens().LocalMoveX(*t, 5.f, 1.f);
    rt.Destroy(go);
    rt.Tick(0.1f);
    rt.Tick(0.1f);
    EXPECT_EQ(rt.tweens().activeCount(), 0) << "a tween dies with its target";
}

TEST(EaseTest, CurvesStartAtZeroAndEndAtOne) {
    // Only the two ends are common to the curves. The Back and Elastic ones leave the range 0 to 1
    // on the way, so a general bounds check in between would fail.
    for (Ease e :
         {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
          Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, Ease::InBack,
          Ease::OutBack, Ease::InOutBack, Ease::OutBounce, Ease::OutElastic}) {
        EXPECT_NEAR(Evaluate(e, 0.f), 0.f, 1e-5f) << static_cast<int>(e);
        EXPECT_NEAR(Evaluate(e, 1.f), 1.f, 1e-5f) << static_cast<int>(e);
    }
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
    // Quadratic easing squares the progress: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
}

}  // namespace
}  // namespace bb
