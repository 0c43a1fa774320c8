// The bot's field grid: costs of walking, routes round walls, deadly things, slime and danger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "autoplay/field_grid.h"

namespace {

// The lowest clearance along a route (start first) from a rectangle.
float Closest(const GroundRect& r, const bb::Vector3& start,
              const std::vector<bb::Vector3>& route) {
    float best = 1e9f;
    bb::Vector3 from = start;
    for (const bb::Vector3& p : route) {
        best = std::min(best, r.SegmentDistance(from.x, from.z, p.x, p.z));
        from = p;
    }
    return best;
}

// The most a route's cost factor rises above grass anywhere along it.
float HighestCost(const FieldGrid& g, const bb::Vector3& start,
                  const std::vector<bb::Vector3>& route) {
    float worst = 0.f;
    bb::Vector3 from = start;
    for (const bb::Vector3& p : route) {
        for (int k = 0; k <= 20; ++k) {
            const float t = static_cast<float>(k) / 20.f;
            worst =
                std::max(worst, g.CostAt(from.x + (p.x - from.x) * t, from.z + (p.z - from.z) * t));
        }
        from = p;
    }
    return worst;
}

TEST(FieldGridTest, RoutesGoRoundWallsAndKeepTheirDistanceFromDeadlyThings) {
    FieldGrid g;
    g.Reset({0.f, 0.f, 10.f, 10.f}, 1.f);
    // Open grass: the cheapest walk on the eight-way grid, diagonals first.
    g.Flood({1.f, 0.f, 1.f});
    EXPECT_NEAR(g.CostTo({9.f, 0.f, 9.f}), 8.f * std::sqrt(2.f), 1e-4f);
    EXPECT_NEAR(g.CostTo({9.f, 0.f, 5.f}), 4.f * std::sqrt(2.f) + 4.f, 1e-4f);
    EXPECT_EQ(g.settled(), 121);

    const GroundRect wall{4.f, 0.f, 6.f, 7.f};  // open above z = 7
    g.AddWall(wall, 0.55f);
    const GroundRect rock{7.5f, 7.5f, 8.5f, 8.5f};
    g.AddDeadly(rock, 0.8f);
    const bb::Vector3 start{1.f, 0.f, 1.f}, goal{9.f, 0.f, 1.f};
    g.Flood(start);
    const std::vector<bb::Vector3> route = g.RouteTo(goal);
    ASSERT_FALSE(route.empty());
    EXPECT_EQ(route.back(), goal);
    EXPECT_GE(Closest(wall, start, route), 0.5f);
    EXPECT_GE(Closest(rock, start, route), 0.8f - 1e-3f);
    // Straightened: a handful of corners, not a node-by-node staircase.
    EXPECT_LE(route.size(), 6u);
    float length = 0.f;
    bb::Vector3 from = start;
    for (const bb::Vector3& p : route) length += std::hypot(p.x - from.x, p.z - from.z), from = p;
    EXPECT_NEAR(g.CostTo(goal), length, 2.f);  // the cost of grass is its length

    // Walled in: no route at all.
    g.AddWall({7.f, 0.f, 7.2f, 3.f}, 0.55f);
    g.AddWall({7.f, 3.f, 10.f, 3.2f}, 0.55f);
    g.Flood(start);
    EXPECT_GE(g.CostTo(goal), FieldGrid::kWall);
    EXPECT_TRUE(g.RouteTo(goal).empty());
}

TEST(FieldGridTest, SlimeIsWalkedRoundWhenThatIsCheaperAndCrossedWhenItIsNot) {
    const bb::Vector3 start{1.f, 0.f, 6.f}, goal{9.f, 0.f, 6.f};
    for (bool gap : {true, false}) {
        FieldGrid g;
        g.Reset({0.f, 0.f, 10.f, 10.f}, 1.f);
        g.AddSlow({4.f, 0.f, 6.f, gap ? 7.f : 10.f}, 0.45f, 3.5f);
        g.Flood(start);
        const std::vector<bb::Vector3> route = g.RouteTo(goal);
        ASSERT_FALSE(route.empty()) << gap;
        if (gap)
            EXPECT_LE(HighestCost(g, start, route), 1.f) << "the way round the slime is shorter";
        else
            EXPECT_EQ(HighestCost(g, start, route), 3.5f) << "the slime covers the whole width";
    }
    // Danger makes a route bend away from it.
    FieldGrid g;
    g.Reset({0.f, 0.f, 10.f, 10.f}, 1.f);
    g.AddDanger(5.f, 6.f, 1.5f, 3.f, 12.f);
    g.Flood(start);
    const std::vector<bb::Vector3> route = g.RouteTo(goal);
    ASSERT_FALSE(route.empty());
    EXPECT_GE(Closest({5.f, 6.f, 5.f, 6.f}, start, route), 1.5f);
}

}  // namespace
