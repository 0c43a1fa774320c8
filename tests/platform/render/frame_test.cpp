// Gathering a frame from the scenes: batching by mesh, what is left out, depth order, coarse
// meshes for small round shapes, grounds, shadows.
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_frame.h"

namespace bb {
namespace {

// Fills scenes with primitives, gathers them into a RenderFrame and checks which list each one
// lands in and in what order. A test calls Add for its objects and then Build, which passes the
// active and the persistent scene to BuildFrame along with the camera. The Runtime must exist
// before any object is created, and it does, because members are built before the constructor body
// runs. The camera stands at z = -10, so an object's depth is its z plus 10.
class FrameTest : public ::testing::Test {
protected:
    FrameTest() {
        GameObject* go = ActiveScene().CreateGameObject("Camera");
        go->transform()->SetPosition({0, 0, -10});
        camera = go->AddComponent<Camera>();
    }
    MeshRenderer* Add(PrimitiveType type, const Vector3& at, float alpha = 1.f) {
        GameObject* go = ActiveScene().CreateGameObject("thing");
        go->transform()->SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetPrimitive(type);
        // The material is touched only for alpha below 1, so the other things keep the opaque
        // default. An alpha of 0 also takes this path.
        if (alpha < 1.f)
            r->material().SetFloat("_Alpha", alpha);
        return r;
    }
    void Build() {
        // The 100 × 100 target sets both the aspect of the view and the pixel sizes that decide on
        // coarse meshes.
        BuildFrame(frame, {&ActiveScene(), &rt.scenes().persistentScene()}, camera, settings, 100,
                   100);
    }
    Runtime rt;
    Camera* camera;
    RenderFrame frame;
    RenderSettings settings;
};

TEST_F(FrameTest, GroupsInstancesByMeshAndLeavesOutWhatIsHidden) {
    for (int i = 0; i < 5; ++i) Add(PrimitiveType::Box, {float(i), 1, 0});
    for (int i = 0; i < 3; ++i) Add(PrimitiveType::Sphere, {float(i), 1, 2});
    // A disabled renderer and an inactive object are skipped before culling: neither shows up in
    // the culled count below.
    Add(PrimitiveType::Box, {0, 1, 0})->SetEnabled(false);
    Add(PrimitiveType::Sphere, {0, 1, 0})->gameObject()->SetActive(false);
    Add(PrimitiveType::Box, {0, 1, -20});   // behind the camera
    Add(PrimitiveType::Box, {40, 1, 5});    // far off to the side
    // The box spans x from 5.7 to 6.7. The view widens with distance, so testing only its centre
    // would wrongly drop it.
    Add(PrimitiveType::Box, {6.2f, 1, 0});  // its corner reaches into the view
    Build();
    EXPECT_EQ(frame.opaque[static_cast<int>(PrimitiveType::Box)].size(), 6u);
    EXPECT_EQ(frame.opaque[static_cast<int>(PrimitiveType::Sphere)].size(), 3u);
    // Six boxes and three spheres. Shadows are not part of this count, though culled does include
    // them.
    EXPECT_EQ(frame.instanceCount(), 9);
    EXPECT_EQ(frame.culled, 2 + 2) << "two boxes and their shadows";
    EXPECT_TRUE(frame.transparent.empty());
}

TEST_F(FrameTest, TransparentInstancesAreGroupedByMeshAndSortedFarToNear) {
    Add(PrimitiveType::Box, {0, 1, 0}, 0.5f);
    Add(PrimitiveType::Box, {0, 1, 20}, 0.5f);
    Add(PrimitiveType::Sphere, {0, 1, 5}, 0.5f);
    Add(PrimitiveType::Sphere, {0, 1, 5}, 0.f);  // fully faded: not drawn at all
    Add(PrimitiveType::Box, {0, 1, 10}, 0.5f);
    Build();
    ASSERT_EQ(frame.transparent.size(), 4u);
    // Mesh comes before depth: the boxes at depths 30, 20 and 10 are sorted among themselves, and
    // the sphere at depth 15 follows them instead of standing between 20 and 10.
    EXPECT_EQ(frame.transparent[0].mesh, PrimitiveType::Box);
    EXPECT_FLOAT_EQ(frame.transparent[0].depth, 30.f);
    EXPECT_FLOAT_EQ(frame.transparent[1].depth, 20.f);
    EXPECT_FLOAT_EQ(frame.transparent[2].depth, 10.f);
    EXPECT_EQ(frame.transparent[3].mesh, PrimitiveType::Sphere);
    // The material's _Alpha reaches the instance as the alpha of its colour.
    EXPECT_FLOAT_EQ(frame.transparent[0].instance.color.a, 0.5f);
}

TEST_F(FrameTest, RoundShapesAFewPixelsAcrossTakeTheCoarseMesh) {
    // A unit sphere's bounds are 25 pixels across at distance 3 on this 100-pixel view, and
    // under two at distance 50.
    Add(PrimitiveType::Sphere, {0, 0, -7});
    Add(PrimitiveType::Sphere, {0, 0, 40});
    Add(PrimitiveType::Hemisphere, {0, 0, 40});
    Add(PrimitiveType::Box, {0, 0, 40});              // cheap already: no coarse mesh
    Add(PrimitiveType::Sphere, {0.5f, 0, 40}, 0.5f);  // transparent: drawn in order, in full
    Build();
    const auto& spheres = frame.opaque[static_cast<int>(PrimitiveType::Sphere)];
    ASSERT_EQ(spheres.size(), 2u);
    // Opaque instances keep the order they were added in, so index 0 is the near sphere and index
    // 1 the far one.
    EXPECT_FALSE(spheres[0].coarse);
    EXPECT_TRUE(spheres[1].coarse);
    EXPECT_TRUE(frame.opaque[static_cast<int>(PrimitiveType::Hemisphere)][0].coarse);
    EXPECT_FALSE(frame.opaque[static_cast<int>(PrimitiveType::Box)][0].coarse);
    ASSERT_EQ(frame.transparent.size(), 1u);
    EXPECT_FALSE(frame.transparent[0].instance.coarse);

    // No shape is less than 0 pixels across, so this turns coarse meshes off. The second Build
    // must also refill the lists: an entry left from the first would still be marked coarse at
    // index 1.
    settings.coarseBelowPixels = 0.f;
    Build();
    EXPECT_FALSE(frame.opaque[static_cast<int>(PrimitiveType::Sphere)][1].coarse);
}

TEST_F(FrameTest, AnOpaqueMeshWithAGroundPatternJoinsTheGrounds) {
    MeshRenderer* field = Add(PrimitiveType::Plane, {0, -1, 5});
    field->SetStripes(0.8f);
    field->SetStripeWidth(3.f);
    Add(PrimitiveType::Plane, {0, -1, 5})->SetPatches(2.f);        // clamped to 1
    Add(PrimitiveType::Plane, {0, -1, 5}, 0.5f)->SetStripes(1.f);  // see-through: as any mesh
    Add(PrimitiveType::Plane, {0, -1, 5});                         // no pattern
    Build();
    ASSERT_EQ(frame.ground.size(), 2u);
    EXPECT_FLOAT_EQ(frame.ground[0].detail.stripes, 0.8f);
    EXPECT_FLOAT_EQ(frame.ground[0].detail.stripeWidth, 3.f);
    EXPECT_FLOAT_EQ(frame.ground[1].detail.patches, 1.f);
    EXPECT_EQ(frame.opaque[static_cast<int>(PrimitiveType::Plane)].size(), 1u);
    EXPECT_EQ(frame.transparent.size(), 1u);
    // Two grounds, one opaque plane and one transparent plane: grounds count as instances too.
    EXPECT_EQ(frame.instanceCount(), 4);
}

TEST_F(FrameTest, ShadowsFallUnderRaisedCastersOnly) {
    // A unit sphere at y 0.5 has its lowest point at 0, so its shadow gets the full opacity from
    // the settings.
    Add(PrimitiveType::Sphere, {1, 0.5f, 2});                        // resting on the ground
    Add(PrimitiveType::Sphere, {3, 2.5f, 0});                        // floating: fainter
    Add(PrimitiveType::Sphere, {5, 0.5f, 0})->SetCastShadow(false);  // opted out
    // The tile's top is at y 0, so nothing of it rises above the floor to cast a shadow.
    Add(PrimitiveType::Box, {0, -0.5f, 0});                          // a ground tile
    Add(PrimitiveType::Plane, {0, 0, 0});                            // the floor
    Add(PrimitiveType::Sphere, {0, 10, 0});                          // far above: faded out
    Build();
    ASSERT_EQ(frame.shadows.size(), 2u);
    // A shadow takes x and z from its caster and its height from the settings.
    EXPECT_FLOAT_EQ(frame.shadows[0].position.x, 1.f);
    EXPECT_FLOAT_EQ(frame.shadows[0].position.y, settings.shadowPlaneY);
    EXPECT_FLOAT_EQ(frame.shadows[0].position.z, 2.f);
    EXPECT_FLOAT_EQ(frame.shadows[0].opacity, settings.shadowOpacity);
    EXPECT_FLOAT_EQ(frame.shadows[1].position.x, 3.f);
    EXPECT_LT(frame.shadows[1].opacity, frame.shadows[0].opacity);
    EXPECT_GT(frame.shadows[1].opacity, 0.f);
}

TEST_F(FrameTest, WithoutACameraNothingIsGathered) {
    Add(PrimitiveType::Box, {0, 1, 0});
    // The box would be gathered with a camera, so the zero count comes from the null camera alone
    // and not from an empty scene.
    BuildFrame(frame, {&ActiveScene()}, nullptr, settings, 100, 100);
    EXPECT_FALSE(frame.hasCamera);
    EXPECT_EQ(frame.instanceCount(), 0);
}

}  // namespace
}  // namespace bb
