// Agents on the surface: reaching destinations around obstacles, stopping, rebuilds, avoidance,
// game time, lifecycle and transforms moved by code.
#include <gtest/gtest.h>

#include <cmath>

#include "nav_fixture.h"
#include "platform/core/log.h"

namespace bb {
namespace {

using NavAgentTest = NavFixture;

// True while a point lies inside the box footprint (x–z) of an obstacle at the given place.
bool InsideFootprint(const Vector3& p, const Vector3& center, const Vector3& size) {
    // Only x and z are compared, against half the size, so a point exactly on a face counts as
    // outside. For a wall 1 wide and 12 long at the origin, (0.4, 0, 5.9) is inside and (0.5, 0,
    // 0) is not. It tests the given point alone, so an agent's radius plays no part.
    return std::abs(p.x - center.x) < size.x * 0.5f && std::abs(p.z - center.z) < size.z * 0.5f;
}

// The wall spans z from -6 to 6 on ground that reaches 10, which leaves room to pass at both ends.
// Even for a point, the shortest way round is 7.5 + 1 + 7.5 = 16 units, so the 14 used below lies
// clearly between the detour and the straight 10.
TEST_F(NavAgentTest, WalksAroundAnObstacleAndStopsWithinStoppingDistance) {
    Ground({0, 0, 0}, {20, 1, 20});
    const Vector3 wall{0, 0, 0}, wallSize{1, 2, 12};
    Obstacle(wall, wallSize);
    ASSERT_TRUE(Surface()->BuildNavMesh());
    NavAgent* agent = Agent({-5, 0, 0});
    agent->stoppingDistance = 0.5f;
    const Vector3 goal{5, 0, 0};
    ASSERT_TRUE(agent->SetDestination(goal));

    // Exactly one tick: the path is planned by then, but hardly any of it has been walked.
    Run(kFrame);
    EXPECT_GT(agent->remainingDistance(), 14.f) << "the planned path goes round the wall";
    float walked = 0.f;
    Vector3 last = agent->transform()->position();
    bool crossedWall = false;
    // The callback runs after every tick, 720 times here, and adds up the short hops between
    // frames. The sum is therefore the length of the route really taken, not the distance between
    // its ends.
    Run(12.f, [&] {
        Vector3 p = agent->transform()->position();
        walked += Distance(p, last);
        last = p;
        // One bad frame is enough to keep this true. Checking only the final position would miss
        // an agent that went straight through the wall.
        crossedWall |= InsideFootprint(p, wall, wallSize);
    });

    EXPECT_FALSE(crossedWall);
    EXPECT_GT(walked, 14.f) << "a straight line would be 10";
    EXPECT_LE(FlatDistance(last, goal), 0.5f + 0.05f);
    // The lower bound matters as much as the upper one: an agent that ignored stoppingDistance
    // would pass the check above by ending on the goal.
    EXPECT_GT(FlatDistance(last, goal), 0.3f)
        << "it stops at the stopping distance, not on the goal";
    EXPECT_FLOAT_EQ(glm::length(agent->velocity()), 0.f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LE(agent->remainingDistance(), 0.55f);
    EXPECT_NEAR(last.y, 0.f, 0.25f) << "the transform stands on the ground";
}

// SetDestination is called once, before the wall exists. Arriving at the goal after the second
// build therefore proves that the agent kept its destination and got a new path by itself.
TEST_F(NavAgentTest, RebuildWithANewObstacleReroutesAgentsAndKeepsTheirDestinations) {
    Ground({0, 0, 0}, {24, 1, 24});
    ASSERT_TRUE(Surface()->BuildNavMesh());
    NavAgent* agent = Agent({-9, 0, 0});
    const Vector3 goal{9, 0, 0};
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(1.f);
    const Vector3 before = agent->transform()->position();
    EXPECT_NEAR(nav.CalculatePath(before, goal).Length(), FlatDistance(before, goal), 0.1f);

    // The wall stands across the straight line and reaches 7 units to each side, on ground that
    // reaches 12.
    const Vector3 wall{3, 0, 0}, wallSize{1, 2, 14};
    Obstacle(wall, wallSize);
    ASSERT_TRUE(Surface()->BuildNavMesh());

    // There is no tick between the build and these checks, so the rebuild itself must put the
    // agent back, at the same place.
    EXPECT_EQ(nav.placedAgentCount(), 1);
    EXPECT_LT(FlatDistance(agent->transform()->position(), before), 0.01f) << "stays where it was";
    // From x = -6, for example, the way round the wall's end is about 11.0 + 1 + 8.9 = 20.9 units
    // against 15 straight, so the margin of 4 holds without counting the agent's radius.
    EXPECT_GT(nav.CalculatePath(before, goal).Length(), FlatDistance(before, goal) + 4.f);
    bool crossedWall = false;
    Run(15.f,
        [&] { crossedWall |= InsideFootprint(agent->transform()->position(), wall, wallSize); });
    EXPECT_FALSE(crossedWall);
    EXPECT_LE(FlatDistance(agent->transform()->position(), goal), 0.1f);
}

TEST_F(NavAgentTest, DestinationAtItsOwnPositionStopsTheAgentWhereItStands) {
    Ground({0, 0, 0}, {20, 1, 20});
    ASSERT_TRUE(Surface()->BuildNavMesh());
    NavAgent* agent = Agent({-5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));
    Run(1.f);
    // A precondition: if the agent were not moving here, the stop checked below would prove
    // nothing.
    ASSERT_GT(glm::length(agent->velocity()), 1.f);

    const Vector3 here = agent->transform()->position();
    // A destination with no distance to cover is accepted, not refused. The 0.01 bound below
    // leaves no room for coasting on from the speed the agent had.
    EXPECT_TRUE(agent->SetDestination(here));
    Run(1.f);
    EXPECT_LT(FlatDistance(agent->transform()->position(), here), 0.01f);
    EXPECT_FLOAT_EQ(glm::length(agent->velocity()), 0.f);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_LT(agent->remainingDistance(), 0.05f);
}

TEST_F(NavAgentTest, CrossingAgentsPassEachOtherWithoutOverlapping) {
    Ground({0, 0, 0}, {20, 1, 20});
    ASSERT_TRUE(Surface()->BuildNavMesh());
    // Without avoidance they only push each other apart, so they meet a little off centre.
    for (NavAvoidance avoidance : {NavAvoidance::None, NavAvoidance::Low, NavAvoidance::Good}) {
        SCOPED_TRACE(static_cast<int>(avoidance));
        // The starts are 0.4 apart in z, less than the two radii together (1.0), and both goals
        // lie on z = 0, so walking straight on would make the agents overlap.
        NavAgent* a = Agent({-5, 0, 0.2f});
        NavAgent* b = Agent({5, 0, -0.2f});
        a->avoidance = b->avoidance = avoidance;
        ASSERT_TRUE(a->SetDestination({5, 0, 0}));
        ASSERT_TRUE(b->SetDestination({-5, 0, 0}));
        // Starts above any distance possible on this ground, so the first frame replaces it. The
        // minimum is taken over all frames because the agents are far apart again at the end.
        float closest = 100.f;
        Run(8.f, [&] {
            closest = std::min(
                closest, FlatDistance(a->transform()->position(), b->transform()->position()));
        });
        // Full separation would be 1.0; the bound allows the pair to press up to 0.2 into each
        // other.
        EXPECT_GT(closest, 0.8f) << "two agents of radius 0.5 keep apart";
        EXPECT_LT(FlatDistance(a->transform()->position(), {5, 0, 0}), 0.1f);
        EXPECT_LT(FlatDistance(b->transform()->position(), {-5, 0, 0}), 0.1f);
        // Each agent ends where the other one's successor starts, so the pair must be gone before
        // the next avoidance mode is tried.
        rt.DestroyImmediate(a->gameObject());
        rt.DestroyImmediate(b->gameObject());
    }
}

TEST_F(NavAgentTest, NothingMovesWhileGameTimeStandsStill) {
    Ground({0, 0, 0}, {20, 1, 20});
    ASSERT_TRUE(Surface()->BuildNavMesh());
    NavAgent* agent = Agent({-5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    Run(0.5f);
    const Vector3 at = agent->transform()->position();
    const Quaternion facing = agent->transform()->rotation();

    // The runtime still ticks 60 times during the next Run; only the scaled time stands still.
    // Position and rotation are compared exactly, so even a tiny drift fails.
    Time::SetTimeScale(0.f);
    Run(1.f);
    EXPECT_EQ(agent->transform()->position(), at);
    EXPECT_EQ(agent->transform()->rotation(), facing);

    // The scale is set through a static call, not on this agent. The checks before it are EXPECTs,
    // which do not leave the test on failure, so this line is still reached.
    Time::SetTimeScale(1.f);
    Run(0.5f);
    EXPECT_GT(FlatDistance(agent->transform()->position(), at), 0.5f);
}

TEST_F(NavAgentTest, TurnsTowardsItsWayAtMostAngularSpeed) {
    Ground({0, 0, 0}, {20, 1, 20});
    ASSERT_TRUE(Surface()->BuildNavMesh());
    NavAgent* agent = Agent({0, 0, 0});
    agent->angularSpeed = 90.f;
    // A high acceleration gets the agent moving almost at once, so that angularSpeed is what
    // limits the turn being measured.
    agent->acceleration = 100.f;
    ASSERT_TRUE(agent->SetDestination({8, 0, 0}));  // facing +z, walking +x: a quarter turn
    float lastYaw = 0.f;
    float biggestStep = 0.f;
    Run(0.5f, [&] {
        Vector3 f = agent->transform()->forward();
        // Yaw is 0 when facing +z and 90 when facing +x. The turn stays between those values, so
        // the difference between two frames never has to deal with the wrap at 180.
        float yaw = std::atan2(f.x, f.z) * kRad2Deg;
        biggestStep = std::max(biggestStep, std::abs(yaw - lastYaw));
        lastYaw = yaw;
    });
    // 90 degrees per second over 60 frames is 1.5 degrees a frame; 30 such frames give the 45
    // degrees checked next.
    EXPECT_LE(biggestStep, 90.f * kFrame + 0.01f);
    EXPECT_NEAR(lastYaw, 45.f, 2.f) << "half a second at 90 degrees per second";
    // Another second allows 90 more degrees, twice what is left of the quarter turn. A forward.x
    // above 0.99 means within about 8 degrees of +x.
    Run(1.f);
    EXPECT_GT(agent->transform()->forward().x, 0.99f);
}

TEST_F(NavAgentTest, AgentBeforeTheSurfaceJoinsOnceBuiltAndHeadsForItsDestination) {
    Ground({0, 0, 0}, {20, 1, 20});
    NavAgent* agent = Agent({-5, 0, 2});
    // The call returns false, yet the destination is remembered: nothing sets it again below, and
    // the agent still arrives after the build.
    EXPECT_FALSE(agent->SetDestination({5, 0, 2})) << "no surface to plan on yet";
    Run(0.5f);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->transform()->position(), Vector3(-5, 0, 2));

    ASSERT_TRUE(Surface()->BuildNavMesh());
    // Checked without a tick in between: the build itself takes in agents that were waiting.
    EXPECT_TRUE(agent->isOnNavMesh());
    Run(5.f);
    EXPECT_LT(FlatDistance(agent->transform()->position(), {5, 0, 2}), 0.1f);
}

TEST_F(NavAgentTest, DisabledAgentLeavesTheCrowdAndRejoinsAtItsTransform) {
    Ground({0, 0, 0}, {20, 1, 20});
    ASSERT_TRUE(Surface()->BuildNavMesh());
    NavAgent* agent = Agent({-5, 0, 0});
    // This agent leaves through its game object being switched off, the first one through its own
    // component, so both ways out of the crowd are covered.
    NavAgent* other = Agent({5, 0, 5});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    Run(0.5f);
    EXPECT_EQ(nav.placedAgentCount(), 2);

    agent->SetEnabled(false);
    EXPECT_EQ(nav.placedAgentCount(), 1);
    // Moved while disabled. The agent must rejoin here and not at the place where it left the
    // crowd.
    agent->transform()->SetPosition({0, 0, -6});
    other->gameObject()->SetActive(false);
    EXPECT_EQ(nav.placedAgentCount(), 0);
    Run(0.5f);
    EXPECT_EQ(agent->transform()->position(), Vector3(0, 0, -6))
        << "a disabled agent is left alone";

    agent->SetEnabled(true);
    other->gameObject()->SetActive(true);
    EXPECT_EQ(nav.placedAgentCount(), 2);
    EXPECT_LT(FlatDistance(agent->transform()->position(), {0, 0, -6}), 0.01f);
    EXPECT_FALSE(agent->hasPath()) << "the old path went with the disable";
    // The destination is not taken up again either: after a second of ticks the agent still stands
    // where it rejoined.
    Run(1.f);
    EXPECT_LT(FlatDistance(agent->transform()->position(), {0, 0, -6}), 0.01f);
}

TEST_F(NavAgentTest, TransformMovedByCodeTeleportsTheAgentWhichKeepsItsDestination) {
    Ground({0, 0, 0}, {20, 1, 20});
    ASSERT_TRUE(Surface()->BuildNavMesh());
    NavAgent* agent = Agent({-5, 0, 0});
    const Vector3 goal{5, 0, 0};
    ASSERT_TRUE(agent->SetDestination(goal));
    Run(0.5f);

    agent->transform()->SetPosition({3, 0, 6});
    // One tick is enough to notice the move. The bound is 0.2 and not 0.01 because the agent may
    // already take a step towards its goal in that tick.
    Run(kFrame);
    EXPECT_LT(FlatDistance(agent->transform()->position(), {3, 0, 6}), 0.2f);
    EXPECT_TRUE(agent->hasPath());
    Run(5.f);
    EXPECT_LT(FlatDistance(agent->transform()->position(), goal), 0.1f);

    // Off the surface it leaves the crowd and waits where it was put.
    agent->transform()->SetPosition({40, 0, 40});
    Run(0.5f);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(agent->transform()->position(), Vector3(40, 0, 40));
    // Warp brings the agent back onto the surface at once; the checks that follow need no tick.
    EXPECT_TRUE(agent->Warp({-2, 0, -2}));
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_LT(FlatDistance(agent->transform()->position(), {-2, 0, -2}), 0.01f);
}

TEST_F(NavAgentTest, StoppedAgentBrakesAndResumesItsPath) {
    Ground({0, 0, 0}, {20, 1, 20});
    ASSERT_TRUE(Surface()->BuildNavMesh());
    NavAgent* agent = Agent({-6, 0, 0});
    ASSERT_TRUE(agent->SetDestination({6, 0, 0}));
    Run(1.f);
    agent->isStopped = true;
    // Gives the agent time to brake, so that the position held below is taken at rest. Only the
    // second after that is measured.
    Run(1.f);
    const Vector3 held = agent->transform()->position();
    Run(1.f);
    EXPECT_LT(FlatDistance(agent->transform()->position(), held), 0.01f);
    // Stopping pauses the path and does not drop it, which is why clearing isStopped is enough to
    // go on.
    EXPECT_TRUE(agent->hasPath());

    agent->isStopped = false;
    Run(5.f);
    EXPECT_LT(FlatDistance(agent->transform()->position(), {6, 0, 0}), 0.1f);
}

TEST_F(NavAgentTest, DestinationOffTheSurfaceIsRefused) {
    Ground({0, 0, 0}, {20, 1, 20});
    ASSERT_TRUE(Surface()->BuildNavMesh());
    NavAgent* agent = Agent({-5, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 0}));
    // The ground ends at 10, so this point has no surface near it. The refusal must leave both the
    // stored destination and the walk towards it untouched, as the arrival below shows.
    EXPECT_FALSE(agent->SetDestination({50, 0, 50}));
    EXPECT_LT(FlatDistance(agent->destination(), {5, 0, 0}), 0.01f) << "the old destination stays";
    Run(5.f);
    EXPECT_LT(FlatDistance(agent->transform()->position(), {5, 0, 0}), 0.1f);
}

}  // namespace
}  // namespace bb
