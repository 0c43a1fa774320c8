#include "platform/render/resolution_scaler.h"

#include <gtest/gtest.h>

namespace {

// Feeds `frames` frames of `intervalMs` and returns the last scale.
float Feed(bb::ResolutionScaler& s, int frames, double intervalMs, double ratio) {
    float scale = s.scale();
    for (int i = 0; i < frames; ++i) scale = s.Update(intervalMs, ratio);
    return scale;
}

TEST(ResolutionScaler, SlowDenseScreenFallsToTheFloorAndClimbsBackToTheCap) {
    bb::ResolutionScaler s;
    const double ratio = 2.75;
    EXPECT_FLOAT_EQ(Feed(s, 9, 70.0, ratio), 2.f / 2.75f);  // starts at the cap: 2 pixels per point
    // Frames at 70 ms: down a step per window of ten, never below one pixel per point.
    EXPECT_NEAR(Feed(s, 1, 70.0, ratio), 0.8f * 2.f / 2.75f, 1e-5);
    EXPECT_FLOAT_EQ(Feed(s, 190, 70.0, ratio), 1.f / 2.75f);
    // On time again: back up, slowly (three calm windows a step), to the cap and no further.
    EXPECT_FLOAT_EQ(Feed(s, 29, 10.0, ratio), 1.f / 2.75f);
    EXPECT_GT(Feed(s, 1, 10.0, ratio), 1.f / 2.75f);
    EXPECT_FLOAT_EQ(Feed(s, 1000, 10.0, ratio), 2.f / 2.75f);
}

TEST(ResolutionScaler, CapFloorAndScreensThatAreNeverScaled) {
    struct Case {
        double ratio;
        float cap, floor;
    };
    const bb::ResolutionScaler s;
    for (const Case& c : {Case{1.0, 1.f, 1.f}, Case{0.5, 1.f, 1.f}, Case{1.5, 1.f, 1.f / 1.5f},
                          Case{2.0, 1.f, 0.5f}, Case{3.0, 2.f / 3.f, 1.f / 3.f}}) {
        EXPECT_FLOAT_EQ(s.CapAt(c.ratio), c.cap) << c.ratio;
        EXPECT_FLOAT_EQ(s.FloorAt(c.ratio), c.floor) << c.ratio;
    }
    // A plain screen keeps its full resolution however slow the frames.
    bb::ResolutionScaler plain;
    EXPECT_FLOAT_EQ(Feed(plain, 100, 90.0, 1.0), 1.f);
}

TEST(ResolutionScaler, GapsOfAHiddenPageAreNotSlowFramesAndANewScreenStartsOver) {
    bb::ResolutionScaler s;
    EXPECT_FLOAT_EQ(Feed(s, 100, 1500.0, 2.75), 2.f / 2.75f);  // a hidden page's long gaps
    EXPECT_FLOAT_EQ(Feed(s, 100, 0.0, 2.75), 2.f / 2.75f);
    Feed(s, 100, 70.0, 2.75);
    EXPECT_FLOAT_EQ(s.scale(), 1.f / 2.75f);
    // Moved to another screen (or zoomed): from that screen's cap again.
    EXPECT_FLOAT_EQ(s.Update(70.0, 2.0), 1.f);
}

}  // namespace
