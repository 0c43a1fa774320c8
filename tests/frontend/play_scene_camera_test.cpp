// The camera the play scene ships with: wired to the player, following inside its clamps.
#include <gtest/gtest.h>

#include "frontend/follow_player.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "support/play_scene.h"

namespace {

// Compares axis by axis, so a failure names the coordinate that is off.
void ExpectNear(const bb::Vector3& actual, const bb::Vector3& expected, float eps) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(FollowPlayerTest, PlaySceneCameraFollowsThePlayerInsideItsClamps) {
    PlayScene s(1);
    bb::GameObject* camera = bb::FindWithTag("MainCamera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->name(), "Main Camera");
    bb::Camera* view = camera->GetComponent<bb::Camera>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(bb::Camera::main(), view);
    // The 60 is vertical: half of 36 degrees has a tangent of 0.325, times 1920/1080 gives 0.578,
    // the tangent of 30 degrees.
    EXPECT_NEAR(view->fieldOfView(), 60.0f, 0.1f) << "36 degrees across a 1080 x 1920 screen";
    FollowPlayer* follow = camera->GetComponent<FollowPlayer>();
    ASSERT_NE(follow, nullptr);
    ASSERT_TRUE(follow->target);
    EXPECT_EQ(follow->target.get(), s.player().transform());

    s.gm().CloseInstruction();
    s.gm().StartGame();
    // Gives the camera time to settle, since the position is compared to within a hundredth.
    s.Run(3.f);
    EXPECT_FLOAT_EQ(bb::Time::timeScale(), 1.f) << "no portal view before the portal opens";
    // The offset is added before clamping, so the limits apply to the camera's position and not
    // the player's. The x limit is symmetric, z has its own low and high end, and y is not
    // clamped.
    bb::Vector3 expected = s.player().transform()->position() + follow->offset;
    expected.x = bb::Clamp(expected.x, -follow->clampedX, follow->clampedX);
    expected.z = bb::Clamp(expected.z, follow->clampedZ.x, follow->clampedZ.y);
    ExpectNear(camera->transform()->position(), expected, 1e-2f);
}

}  // namespace
