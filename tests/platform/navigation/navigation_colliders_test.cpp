// The surface taken from physics colliders: static solid boxes on walkable layers as ground, and
// the colliders of objects marked as obstacles carved out.
#include <gtest/gtest.h>

#include "nav_fixture.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace bb {
namespace {

using NavigationCollidersTest = NavFixture;

// Has to match the surface's walkableMask below; boxes on this layer are the candidates for
// ground.
constexpr int kGroundLayer = 8;

// `at` is the centre of the box, so a box 1 high at y = -0.5 has its top face at y = 0.
GameObject* BoxAt(const Vector3& at, const Vector3& size, int layer) {
    GameObject* go = ActiveScene().CreateGameObject("Box");
    go->transform()->SetPosition(at);
    go->SetLayer(layer);
    go->AddComponent<BoxCollider>()->SetSize(size);
    return go;
}

TEST_F(NavigationCollidersTest, StaticSolidBoxesAreGroundAndMarkedCollidersAreCarved) {
    // The one box that counts as ground, reaching 10 units each way. The next three join its edges
    // but each breaks one condition, so their sample points lie well past its edge, beyond the 0.3
    // search.
    BoxAt({0, -0.5f, 0}, {20, 1, 20}, kGroundLayer);
    BoxAt({0, -0.5f, 20}, {20, 1, 20}, 0);  // another layer: not ground
    BoxAt({20, -0.5f, 0}, {20, 1, 20}, kGroundLayer)
        ->AddComponent<Rigidbody>();  // moves: not ground
    BoxAt({0, -0.5f, -20}, {20, 1, 20}, kGroundLayer)
        ->GetComponent<BoxCollider>()
        ->SetIsTrigger(true);

    // Obstacles carved by their colliders (the NavObstacle's own box is ignored).
    GameObject* crate = BoxAt({-5, 1, -5}, {4, 2, 4}, kGroundLayer);
    // The crate is a static solid box on the ground layer, so without this mark its top at y = 2
    // would qualify as ground.
    crate->AddComponent<NavObstacle>()->useColliders = true;
    GameObject* ball = ActiveScene().CreateGameObject("Ball");
    ball->transform()->SetPosition({5, 1, 5});
    ball->AddComponent<SphereCollider>()->SetRadius(1.5f);
    ball->AddComponent<NavObstacle>()->useColliders = true;
    GameObject* sensor = ActiveScene().CreateGameObject("Sensor");
    sensor->transform()->SetPosition({5, 1, -5});
    sensor->AddComponent<BoxCollider>()->SetIsTrigger(true);
    sensor->AddComponent<NavObstacle>()->useColliders = true;
    GameObject* open = BoxAt({-5, 1, 5}, {3, 2, 3}, kGroundLayer);
    // Switched off before the build, so this object is marked as an obstacle but has no active
    // collider to carve with.
    open->GetComponent<BoxCollider>()->SetEnabled(false);
    open->AddComponent<NavObstacle>()->useColliders = true;

    Surface()->collectColliders = true;
    Surface()->walkableMask = LayerMask::Only(kGroundLayer);
    ASSERT_TRUE(Surface()->BuildNavMesh());

    struct Case {
        Vector3 point;
        bool found;
        const char* what;
    } cases[] = {
        {{0, 0, 0}, true, "ground collider"},
        {{0, 0, 20}, false, "box on another layer"},
        {{22, 0, 0}, false, "box moving with a rigid body"},
        {{0, 0, -22}, false, "trigger box"},
        {{-5, 0, -5}, false, "inside the crate"},
        {{-2.9f, 0, -5}, false, "within the agent radius of the crate"},
        {{-5, 2, -5}, false, "on top of the crate: an obstacle is never ground"},
        {{5, 0, 5}, false, "inside the ball"},
        {{5, 0, 6.6f}, false, "within the agent radius of the ball"},
        {{5, 0, -5}, true, "a trigger carves nothing"},
        {{-5, 0, 5}, true, "a switched-off collider carves nothing"},
    };
    // The crate's face is at x = -3, so the point at -2.9 lies outside it, and a 0.3 search
    // reaches -2.6. Finding nothing there needs the extra margin of the agent radius. The ball is
    // alike: it reaches z = 6.5 at its widest, and the sample is at 6.6.
    for (const Case& c : cases) {
        Vector3 hit;
        EXPECT_EQ(nav.SamplePosition(c.point, 0.3f, hit), c.found) << c.what;
    }
    // The straight diagonal runs through both the crate and the ball, so a complete path shows
    // that the carved surface is still connected around them.
    EXPECT_EQ(nav.CalculatePath({-9, 0, -9}, {9, 0, 9}).status, NavPathStatus::Complete);
}

}  // namespace
}  // namespace bb
