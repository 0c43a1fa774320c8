// Every way between the screens, tapped as a player taps: each lands on its screen, and on the
// game's own clock the screen takes input within half a second of the tap (the loading screen
// only at launch, within three seconds).
#include <gtest/gtest.h>

#include "apps/brambleby/game_session.h"
#include "apps/brambleby/screen_walk.h"
#include "platform/core/runtime.h"
#include "support/test_session.h"

namespace {

TEST(ScreenWaysTest, EveryWayLandsOnItsScreenWithinHalfASecond) {
    GameSession session(TestSessionOptions());
    ASSERT_TRUE(session.Open().ok());
    ScreenWalker walker(session, false);
    for (const ScreenWay& way : ScreenWays()) {
        SCOPED_TRACE(way.name);
        bb::Result<> ready = walker.Prepare(way);
        ASSERT_TRUE(ready.ok()) << ready.error();
        bb::Result<WayResult> r = walker.Take(way);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.value().scene, way.to);
        EXPECT_LE(r.value().tapToClear, 0.5);
        EXPECT_LE(r.value().tapToInput, r.value().tapToClear);
    }
}

TEST(ScreenWaysTest, LaunchGoesThroughTheLoadingScreenToTheMenu) {
    GameSession session(TestSessionOptions());
    ASSERT_TRUE(session.Open().ok());
    ScreenWalker walker(session, false);
    ASSERT_TRUE(session.runtime().scenes().LoadScene(0));
    walker.Frame();
    EXPECT_EQ(session.runtime().scenes().activeScene().name(), "LoadingScene");
    bb::Result<double> t = walker.RunUntilClear("MainLevel", 5.0);
    ASSERT_TRUE(t.ok()) << t.error();
    // The gauge, the wait with it full and the loading screen's fade, then the menu's fade-in.
    EXPECT_GT(t.value(), 1.5);
    EXPECT_LE(t.value(), 3.0);
}

}  // namespace
