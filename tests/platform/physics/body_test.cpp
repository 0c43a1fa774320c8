// Rigid bodies: moves into walls, falling and resting, collision hooks, hierarchy, settings,
// layers.
#include "physics_fixture.h"

namespace bb::testing {
namespace {

// Asks its body to walk a fixed distance each physics step.
class Walker : public Behaviour {
public:
    // World units per physics step, not per second.
    Vector3 stride{0.f};
    void FixedUpdate() override {
        Rigidbody* rb = GetComponent<Rigidbody>();
        // Each request starts from where the body really is. Steps blocked by the wall do not add
        // up, so backing off takes effect at once.
        rb->MovePosition(rb->position() + stride);
    }
};

// One row of the wall test: the same moves are checked for each stride, and only the expected
// slide along z differs.
struct WallCase {
    const char* name;
    Vector3 stride;
    float slidZ;  // how far along z it must get (it slides along the wall)
};

// Both strides are 0.2 long, since 0.1414 is about 0.2 divided by the square root of 2. At an
// angle, 60 steps could give at most about 8.5 units of z, so the expected 3 leaves room for loss
// at the wall.
const WallCase kWallCases[] = {
    {"HeadOn", {0.2f, 0.f, 0.f}, 0.f},
    {"AtAnAngleSlidesAlong", {0.1414f, 0.f, 0.1414f}, 3.f},
};

class MoveIntoWall : public PhysicsTest, public ::testing::WithParamInterface<WallCase> {};

TEST_P(MoveIntoWall, StopsAtTheWallAndHitsItOnce) {
    GameObject* wall = Make("Wall", {5.f, 1.f, 0.f});
    Box(wall, {1.f, 4.f, 40.f});
    GameObject* ball = Make("Ball", {0.f, 1.f, 0.f});
    Sphere(ball, 0.5f);  // the body comes after its collider, which then joins it
    Body(ball, BodyKind::Dynamic);
    Log(ball);
    Walker* walker = ball->AddComponent<Walker>();
    walker->stride = GetParam().stride;

    // 60 steps of 0.2 ask for 12 units, so the ball goes on pushing for many steps after contact;
    // that must not log further hits.
    Step(60);  // far more than the 4 units to the wall
    Vector3 p = ball->transform()->position();
    EXPECT_NEAR(p.x, 4.f, 0.01f);  // the wall's face is at 4.5, the ball's radius 0.5
    EXPECT_NEAR(p.y, 1.f, 0.01f);
    EXPECT_GE(p.z, GetParam().slidZ);
    EXPECT_EQ(Take(), std::vector<std::string>{"Ball hit:Wall"});

    // Standing at the wall and pushing again is the same contact; backing off ends it.
    walker->stride = vec3::zero;
    Step(10);
    walker->stride = GetParam().stride;
    Step(10);
    EXPECT_TRUE(Take().empty());
    // Ten steps back and up to twenty forward: head on that is 2 units away and 4 asked for,
    // enough to touch the wall again and log exactly one new hit.
    walker->stride = -GetParam().stride;
    Step(10);
    walker->stride = GetParam().stride;
    Step(20);
    EXPECT_EQ(Take(), std::vector<std::string>{"Ball hit:Wall"});
}

// The framework accepts only letters, digits and underscores in these names, so the names in the
// table have no spaces.
INSTANTIATE_TEST_SUITE_P(Physics, MoveIntoWall, ::testing::ValuesIn(kWallCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DynamicBodyFallsRestsOnTheGroundAndHitsItOnce) {
    Box(Make("Ground", {0.f, -0.5f, 0.f}), {20.f, 1.f, 20.f});
    GameObject* crate = Make("Crate", {0.f, 3.f, 0.f});
    // Here the body comes before its collider, the reverse of the ball above, so both orders of
    // adding them are covered.
    Body(crate, BodyKind::Dynamic, true);
    Box(crate, {1.f, 1.f, 1.f});
    ContactLog* log = Log(crate);

    Step(100);
    EXPECT_NEAR(crate->transform()->position().y, 0.5f, 0.03f);
    EXPECT_EQ(Take(), std::vector<std::string>{"Crate hit:Ground"});
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(log->collisions.size(), 1u);
    const Collision& c = log->collisions[0];
    EXPECT_EQ(c.gameObject->name(), "Ground");
    // The ground has a collider but no Rigidbody, so the collision has none to report.
    EXPECT_EQ(c.rigidbody, nullptr);
    EXPECT_GT(c.normal.y, 0.9f);           // from the ground towards the crate
    EXPECT_GT(c.relativeVelocity.y, 5.f);  // the ground "rises" at the falling crate
    EXPECT_NEAR(c.point.y, 0.f, 0.1f);
}

// Static here means a parent without any Rigidbody, moved through its transform; Kinematic means
// one moved through its body.
enum class ParentKind { Static, Kinematic };

class ChildFollows : public PhysicsTest, public ::testing::WithParamInterface<ParentKind> {};

TEST_P(ChildFollows, ItsMovedParent) {
    GameObject* cart = Make("Cart", {0.f, 0.f, 0.f});
    Rigidbody* rb = GetParam() == ParentKind::Kinematic ? Body(cart, BodyKind::Kinematic) : nullptr;
    GameObject* bin = ActiveScene().CreateGameObject("Bin", cart->transform());
    bin->transform()->SetLocalPosition({2.f, 0.f, 0.f});
    Box(bin, {1.f, 1.f, 1.f});
    // Lets the world take in the collider at its first place, so that the move below has to update
    // it and does not merely create it in the new one.
    Step();

    if (rb)
        rb->MovePosition({10.f, 0.f, 0.f});
    else
        cart->transform()->SetPosition({10.f, 0.f, 0.f});
    Step();
    // The bin sits 2 units from the cart, so a cart at x = 10 puts it at 12. The query at the old
    // place, x = 2, makes sure nothing was left behind.
    EXPECT_EQ(NamesOf(world.OverlapSphere({12.f, 0.f, 0.f}, 0.1f)),
              std::vector<std::string>{"Bin"});
    EXPECT_TRUE(world.OverlapSphere({2.f, 0.f, 0.f}, 0.1f).empty());
    EXPECT_NEAR(glm::distance(cart->transform()->position(), Vector3(10.f, 0.f, 0.f)), 0.f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Physics, ChildFollows,
                         ::testing::Values(ParentKind::Static, ParentKind::Kinematic),
                         [](const auto& info) {
                             return std::string(info.param == ParentKind::Static ? "Static"
                                                                                 : "Kinematic");
                         });

TEST_F(PhysicsTest, VelocityGravityAndConstraintsDriveTheBody) {
    struct Row {
        const char* name;
        bool gravity;
        int constraints;
        Vector3 velocity;
        Vector3 spin;
        Vector3 after;  // the position after one second
        bool turns;
    };
    // The bodies start at y = 10 with nothing below, so only the row's own settings act on them.
    // The frozen rows repeat a moving row with one constraint added.
    const Row rows[] = {
        {"velocity", false, kFreezeNone, {1.f, 0.f, 0.f}, {}, {1.f, 10.f, 0.f}, false},
        {"gravity", true, kFreezeNone, {}, {}, {0.f, 5.f, 0.f}, false},
        {"height frozen", true, kFreezePositionY, {1.f, 0.f, 0.f}, {}, {1.f, 10.f, 0.f}, false},
        {"spin", false, kFreezeNone, {}, {0.f, 1.f, 0.f}, {0.f, 10.f, 0.f}, true},
        {"turning frozen", false, kFreezeRotation, {}, {0.f, 1.f, 0.f}, {0.f, 10.f, 0.f}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GameObject* go = Make(row.name, {0.f, 10.f, 0.f});
        Rigidbody* rb = Body(go, BodyKind::Dynamic, row.gravity);
        Sphere(go, 0.5f);
        rb->SetConstraints(row.constraints);
        rb->SetVelocity(row.velocity);
        rb->SetAngularVelocity(row.spin);
        // One second is 50 steps of 0.02. With a gravity of 9.81, adding speed before moving in
        // each step gives a fall of about 5.0 rather than the exact 4.905, which matches the
        // gravity row.
        Step(50);
        EXPECT_NEAR(glm::distance(go->transform()->position(), row.after), 0.f, 0.06f);
        // A spin of 1 radian per second is about 57 degrees in that time, so the 10 degree limit
        // separates turning from frozen without depending on the exact angle.
        EXPECT_EQ(Angle(go->transform()->rotation(), Identity()) > 10.f, row.turns);
        // Every row uses the same start, so the old body must go before the next one is created
        // there.
        Runtime::Current().DestroyImmediate(go);
    }
}

TEST_F(PhysicsTest, LayerMatrixKeepsLayersApart) {
    for (bool collide : {true, false}) {
        SCOPED_TRACE(collide ? "layers collide" : "layers kept apart");
        world.SetLayerCollision(8, 9, collide);
        // Set as (8, 9) and read as (9, 8): the matrix must give the same answer in both orders.
        EXPECT_EQ(world.GetLayerCollision(9, 8), collide);
        GameObject* ground = Make("Ground", {0.f, -0.5f, 0.f});
        ground->SetLayer(9);
        Box(ground, {20.f, 1.f, 20.f});
        // The crate starts inside this zone, so the enter event has to come from an overlap that
        // exists from the first step and not from moving in.
        GameObject* zone = Make("Zone", {0.f, 2.f, 0.f});
        zone->SetLayer(9);
        Box(zone, {1.f, 1.f, 1.f}, true);
        GameObject* crate = Make("Crate", {0.f, 2.f, 0.f});
        crate->SetLayer(8);
        Body(crate, BodyKind::Dynamic, true);
        Box(crate, {0.5f, 0.5f, 0.5f});
        Log(crate);

        Step(50);
        std::vector<std::string> got = Take();
        // Looks for the single entry and does not compare the whole list, so other events logged
        // on the way down do not matter.
        bool entered = std::find(got.begin(), got.end(), "Crate enter:Zone") != got.end();
        bool hit = std::find(got.begin(), got.end(), "Crate hit:Ground") != got.end();
        EXPECT_EQ(entered, collide);
        EXPECT_EQ(hit, collide);
        // In one second a free fall covers about 5 units, which takes the crate from y = 2 to
        // about -3; with the layers colliding it stays above the ground's top at 0.
        EXPECT_EQ(crate->transform()->position().y > 0.f, collide);  // fell through when apart
        for (GameObject* go : {ground, zone, crate}) Runtime::Current().DestroyImmediate(go);
    }
}

}  // namespace
}  // namespace bb::testing
