// Kinematic move-and-slide: stopped by static colliders and kinematic bodies, sliding along them,
// passing through triggers, never falling.
#include "physics_fixture.h"

namespace bb::testing {
namespace {

// Asks its body to slide a fixed stride each physics step.
class Slider : public Behaviour {
public:
    Vector3 stride{0.f};
    void FixedUpdate() override {
        Rigidbody* rb = GetComponent<Rigidbody>();
        rb->MoveAndSlide(rb->position() + stride);
    }
};

enum class Blocker { Wall, KinematicWall, Corner, Trigger, OtherLayer };

struct SlideCase {
    const char* name;
    Blocker blocker;
    Vector3 stride;
    Vector3 expected;  // where the ball ends after 60 steps (from the origin, radius 0.5)
    float tolerance;
    bool hits;  // whether the move reports a collision with the blocker
};

// The wall's face is at x 4.5, so a stopped ball of radius 0.5 rests at x 4.
const SlideCase kSlideCases[] = {
    {"HeadOnStopsAtTheWall", Blocker::Wall, {0.2f, 0.f, 0.f}, {4.f, 1.f, 0.f}, 0.01f, true},
    {"AtAnAngleSlidesAlongTheWall", Blocker::Wall, {0.1f, 0.f, 0.1f}, {4.f, 1.f, 6.f}, 0.02f, true},
    {"KinematicBodiesStopItToo",
     Blocker::KinematicWall,
     {0.2f, 0.f, 0.f},
     {4.f, 1.f, 0.f},
     0.01f,
     true},
    // A second wall across z 2.5 makes a corner: the ball slides along the first into it.
    {"IntoACornerStopsInIt", Blocker::Corner, {0.1f, 0.f, 0.1f}, {4.f, 1.f, 2.f}, 0.02f, true},
    {"TriggersLetItThrough", Blocker::Trigger, {0.2f, 0.f, 0.f}, {12.f, 1.f, 0.f}, 1e-3f, false},
    {"LayersThatDoNotCollideLetItThrough",
     Blocker::OtherLayer,
     {0.2f, 0.f, 0.f},
     {12.f, 1.f, 0.f},
     1e-3f,
     false},
};

class MoveAndSlide : public PhysicsTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(MoveAndSlide, EndsWhereTheWorldLetsIt) {
    const SlideCase& c = GetParam();
    Box(Make("Ground", {0.f, -0.5f, 0.f}), {40.f, 1.f, 40.f});
    GameObject* wall = Make("Wall", {5.f, 1.f, 0.f});
    Box(wall, {1.f, 4.f, 40.f}, c.blocker == Blocker::Trigger);
    if (c.blocker == Blocker::KinematicWall)
        Body(wall, BodyKind::Kinematic);
    if (c.blocker == Blocker::Corner)
        Box(Make("Across", {0.f, 1.f, 3.f}), {20.f, 4.f, 1.f});
    if (c.blocker == Blocker::OtherLayer) {
        wall->SetLayer(4);
        world.SetLayerCollision(4, 5, false);
    }
    GameObject* ball = Make("Ball", {0.f, 1.f, 0.f});
    if (c.blocker == Blocker::OtherLayer)
        ball->SetLayer(5);
    Sphere(ball, 0.5f);
    Body(ball, BodyKind::Kinematic, true);  // gravity asked for, and still no fall
    Log(ball);
    ball->AddComponent<Slider>()->stride = c.stride;

    Step(60);
    const Vector3 p = ball->transform()->position();
    EXPECT_NEAR(p.x, c.expected.x, c.tolerance);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
    EXPECT_NEAR(p.z, c.expected.z, c.tolerance);
    int hits = 0;
    bool entered = false, left = false;
    for (const std::string& line : Take()) {
        hits += line.rfind("Ball hit:", 0) == 0 ? 1 : 0;
        entered |= line == "Ball enter:Wall";
        left |= line == "Ball exit:Wall";
    }
    EXPECT_EQ(hits > 0, c.hits);
    // A trigger in the way sees the ball come and go.
    EXPECT_EQ(entered && left, c.blocker == Blocker::Trigger);
}

INSTANTIATE_TEST_SUITE_P(Physics, MoveAndSlide, ::testing::ValuesIn(kSlideCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, MoveAndSlideLeavesAnOverlapAndPushesDynamicBodies) {
    Box(Make("Wall", {5.f, 1.f, 0.f}), {1.f, 4.f, 40.f});
    // Starting inside the wall, it may still move out of it, and not further in.
    GameObject* stuck = Make("Stuck", {4.8f, 1.f, 0.f});
    Sphere(stuck, 0.5f);
    Rigidbody* stuckBody = Body(stuck, BodyKind::Kinematic);
    stuckBody->MoveAndSlide({5.f, 1.f, 0.f});
    Step();
    EXPECT_NEAR(stuck->transform()->position().x, 4.8f, 1e-4f);
    stuckBody->MoveAndSlide({3.f, 1.f, 0.f});
    Step();
    EXPECT_NEAR(stuck->transform()->position().x, 3.f, 1e-4f);

    // A dynamic crate does not stop it: the kinematic body shoves it along.
    GameObject* crate = Make("Crate", {0.f, 1.f, -10.f});
    Box(crate, {1.f, 1.f, 1.f});
    Body(crate, BodyKind::Dynamic);
    GameObject* pusher = Make("Pusher", {-2.f, 1.f, -10.f});
    Sphere(pusher, 0.5f);
    Body(pusher, BodyKind::Kinematic);
    pusher->AddComponent<Slider>()->stride = {0.1f, 0.f, 0.f};
    Step(20);
    EXPECT_NEAR(pusher->transform()->position().x, 0.f, 1e-3f);
    EXPECT_GT(crate->transform()->position().x, 0.5f);
}

}  // namespace
}  // namespace bb::testing
