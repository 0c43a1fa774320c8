// Sphere overlaps and ray casts: radii, layer masks, triggers, result order, body parts.
#include "physics_fixture.h"

namespace bb::testing {
namespace {

// Ground (top at y 0, layer 0), Crate (unit box at x 3, layer 9), Ball (x −3, layer 10),
// Zone (trigger box of size 2 at z 5, layer 11), Pill (upright capsule at z −4, layer 9).
class Queries : public PhysicsTest {
protected:
    // The order of creation matters, since the expected lists name colliders in that order. No
    // step is run, so the queries must pick up the new colliders themselves.
    void SetUp() override {
        Box(Make("Ground", {0.f, -0.5f, 0.f}), {20.f, 1.f, 20.f});
        GameObject* crate = Make("Crate", {3.f, 0.5f, 0.f});
        crate->SetLayer(9);
        Box(crate, {1.f, 1.f, 1.f});
        GameObject* ball = Make("Ball", {-3.f, 0.5f, 0.f});
        ball->SetLayer(10);
        Sphere(ball, 0.5f);
        // Spans z 4 to 6. The wide sphere of radius 3.9 around the origin's z stops just short of
        // it, which is why Zone is missing from that list even with triggers included.
        GameObject* zone = Make("Zone", {0.f, 1.f, 5.f});
        zone->SetLayer(11);
        Box(zone, {2.f, 2.f, 2.f}, true);
        GameObject* pill = Make("Pill", {0.f, 1.f, -4.f});
        pill->SetLayer(9);
        auto* capsule = pill->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.5f);
        // The height includes the round ends, so the capsule reaches from y 0 to y 2.
        capsule->SetHeight(2.f);
    }
};

constexpr LayerMask kAll = LayerMask::Everything();
// Sets one bit per layer, so Layers({9, 10}) has bits 9 and 10 set, and an empty list gives no
// layer. Layers must be 0 to 31, as a shift outside the mask's width is undefined.
constexpr LayerMask Layers(std::initializer_list<int> layers) {
    LayerMask m = LayerMask::Nothing();
    for (int l : layers) m.bits |= 1u << l;
    return m;
}

struct OverlapCase {
    const char* name;
    Vector3 center;
    float radius;
    LayerMask mask;
    bool includeTriggers;
    std::vector<std::string> expected;
};

// clang-format off
const OverlapCase kOverlapCases[] = {
    {"InsideABox", {3, 0.5f, 0}, 0.1f, kAll, true, {"Crate"}},
    {"JustShortOfAFace", {2.4f, 0.5f, 0}, 0.09f, kAll, true, {}},
    {"JustReachingPastAFace", {2.4f, 0.5f, 0}, 0.11f, kAll, true, {"Crate"}},
    {"JustShortOfASphere", {-3, 1.5f, 0}, 0.49f, kAll, true, {}},
    {"JustReachingASphere", {-3, 1.5f, 0}, 0.51f, kAll, true, {"Ball"}},
    {"InsideACapsule", {0, 1, -4}, 0.1f, kAll, true, {"Pill"}},
    {"WideSphereInCreationOrder", {0, 0.5f, 0}, 3.9f, kAll, true,
     {"Ground", "Crate", "Ball", "Pill"}},
    {"OneLayer", {0, 0.5f, 0}, 3.9f, Layers({9}), true, {"Crate", "Pill"}},
    {"TwoLayers", {0, 0.5f, 0}, 3.9f, Layers({9, 10}), true, {"Crate", "Ball", "Pill"}},
    {"NoLayer", {0, 0.5f, 0}, 3.9f, LayerMask::Nothing(), true, {}},
    {"TriggerIncluded", {0, 1, 5}, 0.5f, kAll, true, {"Zone"}},
    {"TriggerLeftOut", {0, 1, 5}, 0.5f, kAll, false, {}},
};
// clang-format on

class SphereOverlap : public Queries, public ::testing::WithParamInterface<OverlapCase> {};

// Asks the world directly for the list and the static Physics interface for the yes or no, so the
// two must agree on each case.
TEST_P(SphereOverlap, FindsTheCollidersItTouches) {
    const OverlapCase& c = GetParam();
    EXPECT_EQ(NamesOf(world.OverlapSphere(c.center, c.radius, c.mask, c.includeTriggers)),
              c.expected);
    EXPECT_EQ(Physics::CheckSphere(c.center, c.radius, c.mask, c.includeTriggers),
              !c.expected.empty());
}

INSTANTIATE_TEST_SUITE_P(Physics, SphereOverlap, ::testing::ValuesIn(kOverlapCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RayCase {
    const char* name;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    LayerMask mask;
    bool includeTriggers;
    const char* expected;  // nullptr for no hit
    // Measured in world units, whatever the length of the direction: a ray down from y 5 with
    // direction (0, -2, 0) meets the ground at 5, not 2.5. Not read when no hit is expected.
    float distance;
    Vector3 normal;
};

// No limit on length. With a limit of 6.4 the ray from x -10 stops before Ball, whose surface at x
// -3.5 is 6.5 away.
constexpr float kFar = kInfinity;

// clang-format off
const RayCase kRayCases[] = {
    {"DownOntoTheGround", {1, 5, 1}, {0, -2, 0}, kFar, kAll, true, "Ground", 5, {0, 1, 0}},
    {"NearestAlongTheWay", {-10, 0.5f, 0}, {1, 0, 0}, kFar, kAll, true, "Ball", 6.5f, {-1, 0, 0}},
    {"MaskedLayerIsPassed", {-10, 0.5f, 0}, {1, 0, 0}, kFar, Layers({9}), true, "Crate", 12.5f,
     {-1, 0, 0}},
    {"TooShort", {-10, 0.5f, 0}, {1, 0, 0}, 6.4f, kAll, true, nullptr, 0, {}},
    {"TriggerHit", {0, 5, 5}, {0, -1, 0}, kFar, kAll, true, "Zone", 3, {0, 1, 0}},
    {"TriggerPassed", {0, 5, 5}, {0, -1, 0}, kFar, kAll, false, "Ground", 5, {0, 1, 0}},
    {"StartingInsideLeavesUnseen", {3, 0.5f, 0}, {1, 0, 0}, kFar, kAll, true, nullptr, 0, {}},
    {"NoDirection", {0, 5, 0}, {0, 0, 0}, kFar, kAll, true, nullptr, 0, {}},
};
// clang-format on

class Ray : public Queries, public ::testing::WithParamInterface<RayCase> {};

TEST_P(Ray, HitsTheNearestColliderItMay) {
    const RayCase& c = GetParam();
    RaycastHit hit;
    bool found =
        Physics::Raycast(c.origin, c.direction, hit, c.maxDistance, c.mask, c.includeTriggers);
    // Ends the test on a mismatch, since the checks below read the hit and the expected name.
    ASSERT_EQ(found, c.expected != nullptr);
    // Also keeps the zero direction away from the normalize call below, which would divide by its
    // length of zero.
    if (!found)
        return;
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    // The direction is normalized because the cases may give it any length. For the nearest-hit
    // case this gives (-10, 0.5, 0) + (1, 0, 0) * 6.5 = (-3.5, 0.5, 0), the near side of Ball.
    Vector3 point = c.origin + glm::normalize(c.direction) * c.distance;
    EXPECT_NEAR(glm::distance(hit.point, point), 0.f, 1e-3f);
    EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0.f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Physics, Ray, ::testing::ValuesIn(kRayCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Arm has a collider but no rigidbody of its own, so its sphere belongs to Cart's body. Queries
// must still name the collider that was touched, while the hit's rigidbody is the parent's.
TEST_F(PhysicsTest, QueriesTellTheCollidersOfOneBodyApart) {
    GameObject* cart = Make("Cart", {0.f, 5.f, 0.f});
    Rigidbody* rb = Body(cart, BodyKind::Dynamic);
    Box(cart, {1.f, 1.f, 1.f});
    GameObject* arm = ActiveScene().CreateGameObject("Arm", cart->transform());
    // Local to Cart at (0, 5, 0), so the arm is at (3, 5, 0). Gravity is off for the body, so it
    // is still there after the step.
    arm->transform()->SetLocalPosition({3.f, 0.f, 0.f});
    Sphere(arm, 0.5f);
    Step();

    EXPECT_EQ(NamesOf(world.OverlapSphere({3.f, 5.f, 0.f}, 0.1f)), std::vector<std::string>{"Arm"});
    EXPECT_EQ(NamesOf(world.OverlapSphere({0.f, 5.f, 0.f}, 0.1f)),
              std::vector<std::string>{"Cart"});
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({3.f, 10.f, 0.f}, vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Arm");
    EXPECT_EQ(hit.rigidbody(), rb);
}

// There is deliberately no step between adding the collider and asking for it.
TEST_F(PhysicsTest, QueriesSeeCollidersAddedSinceTheLastStep) {
    Box(Make("Late", {0.f, 0.f, 0.f}), {1.f, 1.f, 1.f});
    EXPECT_EQ(NamesOf(Physics::OverlapSphere(vec3::zero, 0.1f)), std::vector<std::string>{"Late"});
}

}  // namespace
}  // namespace bb::testing

namespace bb::testing {
namespace {

// The same probes against colliders of every kind (rotated box, sideways capsule, one-sphere
// kinematic body, a dynamic body's off-centre part), asked once with the target's layer alone
// (a short list, looked through) and once among a crowd of fillers (through the broadphase).
class ProbeKinds : public PhysicsTest {
protected:
    // Each target has a layer to itself, so a mask of that layer leaves a single candidate. Cart's
    // body has no collider on its own object, only the arm's sphere 2 units to the side.
    void SetUp() override {
        GameObject* slab = Make("Slab", {10.f, 1.f, 0.f});
        slab->SetLayer(1);
        slab->transform()->SetEulerAngles({0.f, 45.f, 0.f});
        Box(slab, {4.f, 2.f, 0.5f});
        GameObject* log = Make("Log", {0.f, 1.f, 10.f});
        log->SetLayer(2);
        auto* capsule = log->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(4.f);
        // Direction 0 lays the capsule along x. With a height of 4, round ends included, it
        // reaches from x -2 to x 2.
        capsule->SetDirection(0);
        GameObject* chick = Make("Chick", {-10.f, 1.f, 0.f});
        chick->SetLayer(3);
        Sphere(chick, 0.3f);
        Body(chick, BodyKind::Kinematic);
        GameObject* cart = Make("Cart", {0.f, 1.f, -10.f});
        Body(cart, BodyKind::Dynamic);
        GameObject* arm = ActiveScene().CreateGameObject("Arm", cart->transform());
        arm->SetLayer(4);
        arm->transform()->SetLocalPosition({2.f, 0.f, 0.f});
        Sphere(arm, 0.5f);
        // Forty fillers far off on layer 5 make every query of all layers a broadphase one.
        for (int i = 0; i < 40; ++i)
            Sphere(Make("Filler", {100.f + 2.f * i, 0.f, 100.f}), 0.5f)->gameObject()->SetLayer(5);
        // Lets the world take in the bodies and colliders before the first probe.
        Step();
    }
};

// Each probe is asked with both masks and must give the same answer, so the two search paths are
// held to one result.
TEST_F(ProbeKinds, ShortLayerListsAndTheBroadphaseAgree) {
    struct Probe {
        const char* what;
        Vector3 center;
        float radius;
        int layer;
        bool touches;
    };
    // The slab turned 45° about y: its long side runs along (1, 0, -1), 0.25 thick across it.
    const float d = 0.7071f;
    // Distances along the slab's diagonals are multiplied by d to split them over x and z. A
    // centre 0.45 out from the slab's middle is 0.2 from its face at 0.25, so radius 0.15 misses
    // and 0.25 touches. The log's end is at x 2, 0.4 from a centre at x 2.4, hence 0.41 and 0.39.
    const Probe probes[] = {
        {"along the slab's long side", {10.f + 1.9f * d, 1.f, -1.9f * d}, 0.05f, 1, true},
        {"past the slab's end", {10.f + 2.2f * d, 1.f, -2.2f * d}, 0.1f, 1, false},
        {"short of the slab's face", {10.f + 0.45f * d, 1.f, 0.45f * d}, 0.15f, 1, false},
        {"reaching the slab's face", {10.f + 0.45f * d, 1.f, 0.45f * d}, 0.25f, 1, true},
        {"at the log's end cap", {2.4f, 1.f, 10.f}, 0.41f, 2, true},
        {"beyond the log's end cap", {2.4f, 1.f, 10.f}, 0.39f, 2, false},
        {"above the log's middle", {0.f, 2.f, 10.f}, 0.51f, 2, true},
        {"short of the log's middle", {0.f, 2.f, 10.f}, 0.49f, 2, false},
        {"reaching the chick", {-10.f, 1.f, 1.f}, 0.71f, 3, true},
        {"short of the chick", {-10.f, 1.f, 1.f}, 0.69f, 3, false},
        {"reaching the arm", {2.f, 1.f, -9.f}, 0.51f, 4, true},
        {"where the arm's body stands", {0.f, 1.f, -10.f}, 0.5f, 4, false},
    };
    for (const Probe& p : probes) {
        for (LayerMask mask : {LayerMask::Only(p.layer), LayerMask::Everything()}) {
            // The masks differ in the trace text, so a failure tells which of the two searches
            // went wrong.
            SCOPED_TRACE(std::string(p.what) + (mask.bits == ~0u ? ", all layers" : ", one layer"));
            const std::vector<Collider*> found = world.OverlapSphere(p.center, p.radius, mask);
            // With all layers in the mask, a count of one also proves that no filler or other
            // target got in.
            EXPECT_EQ(found.size(), p.touches ? 1u : 0u);
            // The count check above doesn't stop the test, so an empty list has to be kept from
            // the index below.
            if (p.touches && !found.empty()) {
                EXPECT_EQ(found[0]->gameObject()->layer(), p.layer);
            }
            EXPECT_EQ(world.CheckSphere(p.center, p.radius, mask), p.touches);
        }
    }
}

// Checks the new place and the old one after each change, since a shape left behind would still
// answer at the old one.
TEST_F(ProbeKinds, AMovedOneSphereBodyIsFoundWhereItWent) {
    // The chick's body is its sphere alone; moving and re-centring it must carry the shape.
    GameObject* chick = FindGameObject("Chick");
    chick->GetComponent<Rigidbody>()->MovePosition({-10.f, 1.f, 5.f});
    Step();
    EXPECT_TRUE(world.CheckSphere({-10.f, 1.f, 5.f}, 0.1f, LayerMask::Only(3)));
    EXPECT_FALSE(world.CheckSphere({-10.f, 1.f, 0.f}, 0.1f, LayerMask::Only(3)));
    // The centre is local to the body, which now stands at z 5, so the sphere ends up around z 7.
    chick->GetComponent<SphereCollider>()->SetCenter({0.f, 0.f, 2.f});
    Step();
    EXPECT_TRUE(world.CheckSphere({-10.f, 1.f, 7.f}, 0.1f, LayerMask::Everything()));
    EXPECT_FALSE(world.CheckSphere({-10.f, 1.f, 5.f}, 0.1f, LayerMask::Everything()));
    RaycastHit hit;
    // Rays must follow the new centre as well as overlaps do.
    ASSERT_TRUE(world.Raycast({-10.f, 5.f, 7.f}, vec3::down, hit));
    EXPECT_EQ(hit.collider->gameObject(), chick);
}

}  // namespace
}  // namespace bb::testing
