// The physics components by name: made, set and copied through the type registry.
#include "physics_fixture.h"

#include "platform/physics/physics_types.h"
#include "platform/reflect/type_registry.h"

namespace bb::testing {
namespace {

// Components are made, set and called purely by name, then read back through their typed
// interface, so a field bound to the wrong member would show up here.
TEST_F(PhysicsTest, RegisteredCollidersAreMadeSetAndCopiedByName) {
    TypeRegistry registry;
    RegisterCoreTypes(registry);
    RegisterPhysicsTypes(registry);

    GameObject* egg = Make("Egg", {0.f, 0.f, 0.f});
    Result<Component*> made = registry.AddComponent(*egg, "SphereCollider");
    // Asserted rather than expected, because the lines below use the value.
    ASSERT_TRUE(made.ok()) << made.error();
    ASSERT_TRUE(registry.SetField(*made.value(), "radius", Value(0.25f)).ok());
    ASSERT_TRUE(registry.SetField(*made.value(), "isTrigger", Value(true)).ok());
    ASSERT_TRUE(registry.SetField(*made.value(), "center", Value(Vector3(0.f, 1.f, 0.f))).ok());
    EXPECT_FALSE(registry.AddComponent(*egg, "Collider").ok());  // abstract
    // A sphere collider has no field of this name; the failure comes back in the result.
    EXPECT_FALSE(registry.SetField(*made.value(), "size", Value(1.f)).ok());

    GameObject* copy = runtime.Instantiate(*egg, {5.f, 0.f, 0.f}, Identity());
    auto* sphere = copy->GetComponent<SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->radius(), 0.25f);
    EXPECT_TRUE(sphere->isTrigger());
    EXPECT_EQ(sphere->center(), Vector3(0.f, 1.f, 0.f));
    // The copy stands at x 5 and its centre is 1 up, so its sphere is around (5, 1, 0). The
    // original is 5 units away, so the single "Egg" must be the copy.
    EXPECT_EQ(NamesOf(world.OverlapSphere({5.f, 1.f, 0.f}, 0.1f)), std::vector<std::string>{"Egg"});

    GameObject* ball = Make("Ball", {0.f, 0.f, 0.f});
    Result<Component*> rb = registry.AddComponent(*ball, "Rigidbody");
    ASSERT_TRUE(rb.ok()) << rb.error();
    ASSERT_TRUE(registry.SetField(*rb.value(), "isKinematic", Value(true)).ok());
    ASSERT_TRUE(registry.Call(*rb.value(), "MovePosition", Value(Vector3(2.f, 0.f, 0.f))).ok());
    // MovePosition takes effect in the physics step, so the position is read after it.
    Step();
    EXPECT_EQ(ball->transform()->position(), Vector3(2.f, 0.f, 0.f));
}

}  // namespace
}  // namespace bb::testing
