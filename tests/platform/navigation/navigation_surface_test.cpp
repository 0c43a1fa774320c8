// Building the surface from ground and obstacles, its failures, and the queries it answers.
#include <gtest/gtest.h>

#include "nav_fixture.h"
#include "platform/core/log.h"

namespace bb {
namespace {

using NavigationSurfaceTest = NavFixture;

TEST_F(NavigationSurfaceTest, ObstaclesAreCarvedOutWithTheAgentRadiusAroundThem) {
    Ground({0, 0, 0}, {20, 1, 20});
    Obstacle({0, 0, 0}, {2, 2, 2});
    GameObject* off = Obstacle({5, 0, 5}, {2, 2, 2});
    // Disabled before the build, so the same box that would block (5, 0, 5) must leave that point
    // walkable.
    off->GetComponent<NavObstacle>()->SetEnabled(false);
    // Set explicitly because the table depends on it. The obstacle's face at 1 is widened to 1.5:
    // a search from 1.2 reaches only 1.3 and fails, while 1.8 is clear. The ground's edge at 10
    // shrinks to 9.5, out of reach from 9.8 with 0.1.
    Surface()->agentRadius = 0.5f;
    ASSERT_TRUE(Surface()->BuildNavMesh());

    struct Case {
        Vector3 point;
        float maxDistance;
        bool found;
        const char* what;
    } cases[] = {
        {{4, 0, -4}, 0.1f, true, "open ground"},
        {{0, 0, 0}, 0.5f, false, "inside the obstacle"},
        {{1.2f, 0, 0}, 0.1f, false, "within the agent radius of it"},
        {{1.8f, 0, 0}, 0.1f, true, "beyond the radius"},
        {{5, 0, 5}, 0.1f, true, "a switched-off obstacle carves nothing"},
        {{9.8f, 0, 0}, 0.1f, false, "within the radius of the ground's edge"},
        {{0, 0, 15}, 2.f, false, "off the ground"},
        {{4, 3, -4}, 1.f, false, "too high above the ground"},
        {{4, 3, -4}, 3.5f, true, "the same point with a wider search"},
    };
    for (const Case& c : cases) {
        // Starts far away, so a query that reports success without writing the hit fails the
        // distance check below.
        Vector3 hit{-99.f};
        EXPECT_EQ(nav.SamplePosition(c.point, c.maxDistance, hit), c.found) << c.what;
        if (c.found) {
            // The distance is taken in all three axes, which is why the point 3 above the ground
            // needs a reach of more than 3.
            EXPECT_LE(Distance(hit, c.point), c.maxDistance) << c.what;
        }
    }
}

TEST_F(NavigationSurfaceTest, PathsGoAroundObstaclesAndReportUnreachableTargets) {
    Ground({0, 0, 0}, {30, 1, 30});
    Obstacle({0, 0, 0}, {1, 2, 12});
    // A closed pen: four walls around (10, 10).
    Obstacle({10, 0, 6}, {9, 2, 1});
    // The walls overlap at the corners: each covers 5.5 to 14.5 along its length, so the pen has
    // no gap.
    Obstacle({10, 0, 14}, {9, 2, 1});
    Obstacle({6, 0, 10}, {1, 2, 9});
    Obstacle({14, 0, 10}, {1, 2, 9});
    ASSERT_TRUE(Surface()->BuildNavMesh());

    NavPath around = nav.CalculatePath({-5, 0, 0}, {5, 0, 0});
    EXPECT_EQ(around.status, NavPathStatus::Complete);
    EXPECT_GT(around.Length(), 14.f);
    // Start, end and at least one bend; a straight path would have only two corners. The assertion
    // also protects the call to back() below.
    ASSERT_GE(around.corners.size(), 3u);
    EXPECT_LT(FlatDistance(around.corners.back(), {5, 0, 0}), 0.01f);

    NavPath intoPen = nav.CalculatePath({-5, 0, 0}, {10, 0, 10});
    EXPECT_EQ(intoPen.status, NavPathStatus::Partial);
    // The pen's outer faces are 4.5 from its centre, so a partial path that ends outside stays
    // well over 2 away. It leads as near as it can instead of failing.
    EXPECT_GT(FlatDistance(intoPen.corners.back(), {10, 0, 10}), 2.f);

    // The target is off the ground altogether, which gives Invalid, unlike the pen, whose inside
    // has a surface that cannot be reached.
    EXPECT_EQ(nav.CalculatePath({-5, 0, 0}, {60, 0, 0}).status, NavPathStatus::Invalid);
}

TEST_F(NavigationSurfaceTest, RaisedGroundIsWalkedOnWithinClimbAndWallsOffBeyondIt) {
    Ground({0, 0, 0}, {20, 1, 20});
    // A low step (0.3 high) and a high block (1.5 high) of ground.
    GameObject* step = ActiveScene().CreateGameObject("Step");
    // The centre is at half the height, so the box stands on the ground with its top at 0.3; the
    // block below reaches 1.5 in the same way.
    step->transform()->SetPosition({-5, 0.15f, 0});
    step->AddComponent<NavGround>()->size = {4, 0.3f, 4};
    GameObject* block = ActiveScene().CreateGameObject("Block");
    block->transform()->SetPosition({5, 0.75f, 0});
    block->AddComponent<NavGround>()->size = {4, 1.5f, 4};
    ASSERT_TRUE(Surface()->BuildNavMesh());

    EXPECT_EQ(nav.CalculatePath({-9, 0, 6}, {-5, 0.3f, 0}).status, NavPathStatus::Complete);
    Vector3 top;
    // Makes sure that the target exists as surface. Only then does the Partial result below mean
    // that the climb is too high, and not that the point is missing.
    ASSERT_TRUE(nav.SamplePosition({5, 1.5f, 0}, 0.3f, top)) << "the block's top is a surface";
    EXPECT_NEAR(top.y, 1.5f, 0.25f);
    EXPECT_EQ(nav.CalculatePath({-9, 0, 6}, {5, 1.5f, 0}).status, NavPathStatus::Partial)
        << "but it cannot be climbed";
}

TEST_F(NavigationSurfaceTest, ObjectsOffTheWalkableLayersAreNotGround) {
    Ground({0, 0, 0}, {20, 1, 20})->SetLayer(3);
    Surface()->walkableMask = LayerMask::Only(0);
    // Created before the build so that it catches the message the build logs.
    LogCapture log;
    EXPECT_FALSE(Surface()->BuildNavMesh());
    EXPECT_TRUE(log.Contains("no walkable ground"));
    // Only the mask changes here, so the success shows that the layer was the sole reason for the
    // failure.
    Surface()->walkableMask = LayerMask::Only(3);
    EXPECT_TRUE(Surface()->BuildNavMesh());
}

TEST_F(NavigationSurfaceTest, FailedBuildSaysWhyAndKeepsThePreviousSurface) {
    GameObject* ground = Ground({0, 0, 0}, {20, 1, 20});
    ASSERT_TRUE(Surface()->BuildNavMesh());
    NavAgent* agent = Agent({-5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));

    // The order matters. The first three cases undo their change; the last two leave theirs in the
    // scene. The obstacle from the fourth is still there in the fifth, whose size error must be
    // reported all the same.
    struct Case {
        std::function<void()> spoil;
        std::function<void()> mend;
        const char* message;
    } cases[] = {
        {[&] { Surface()->cellSize = 0.f; }, [&] { Surface()->cellSize = 0.25f; },
         "cellSize must be above 0"},
        {[&] { Surface()->agentSlope = 90.f; }, [&] { Surface()->agentSlope = 45.f; },
         "agentSlope"},
        {[&] { ground->SetActive(false); }, [&] { ground->SetActive(true); }, "no walkable ground"},
        {[&] {
             // 30 by 30 over ground of 20 by 20: there is ground, but all of it is carved away,
             // hence a different message from the case before.
             Obstacle({0, 0, 0}, {30, 2, 30});
         },
         [] {}, "no walkable area is left"},
        {[&] {
             // At the restored cell size of 0.25 this ground needs 4000 by 4000 cells, 16 million
             // in all.
             ground->GetComponent<NavGround>()->size = {1000, 1, 1000};
         },
         [] {}, "raise cellSize"},
    };
    for (const Case& c : cases) {
        c.spoil();
        // A new capture for each case, so a message from an earlier failure cannot satisfy this
        // one.
        LogCapture log;
        EXPECT_FALSE(Surface()->BuildNavMesh()) << c.message;
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_TRUE(nav.hasNavMesh()) << c.message;
        EXPECT_TRUE(agent->isOnNavMesh()) << c.message;
        c.mend();
    }
    // The first ticks of the test: the agent walks its whole way after five failed builds, with no
    // successful rebuild in between.
    Run(5.f);
    EXPECT_LT(FlatDistance(agent->transform()->position(), {5, 0, 0}), 0.1f)
        << "the agent kept walking on the old surface";
}

TEST_F(NavigationSurfaceTest, SurfaceGoesWithTheComponentThatBuiltIt) {
    Ground({0, 0, 0}, {20, 1, 20});
    NavAgent* agent = Agent({0, 0, 0});
    ASSERT_TRUE(Surface()->BuildNavMesh());
    EXPECT_TRUE(agent->isOnNavMesh());
    // Surface() keeps its pointer after the first call, so it must not be used again in this test
    // once the object is destroyed.
    rt.DestroyImmediate(Surface()->gameObject());
    EXPECT_FALSE(nav.hasNavMesh());
    EXPECT_FALSE(agent->isOnNavMesh());
    Vector3 hit;
    EXPECT_FALSE(nav.SamplePosition({0, 0, 0}, 1.f, hit));
}

}  // namespace
}  // namespace bb
