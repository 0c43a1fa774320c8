// Camera projections: world to screen for perspective and orthographic views, and back.
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/render/camera.h"

namespace bb {
namespace {

// Compares Camera's projections with pixel positions worked out by hand. Each case describes a
// camera and a world point; both parameterised tests build the camera through MakeCamera, one
// checking the way to the screen and the other the way back, by point and by ray. The expected
// pixels depend on the view sizes set in MakeCamera, so a change there means working out the table
// again. A separate test checks which camera Camera::main picks.
struct ProjectionCase {
    const char* what;
    bool orthographic;
    Vector3 cameraPosition;
    Vector3 cameraEuler;
    Vector3 world;
    Vector3 expected;  // pixels from the bottom-left, distance in front
};

class CameraTest : public ::testing::TestWithParam<ProjectionCase> {
protected:
    // Neither view is square, so swapping width and height or applying the aspect to the wrong
    // axis would move the expected pixels.
    Camera* MakeCamera(const ProjectionCase& c) {
        GameObject* go = ActiveScene().CreateGameObject("Camera");
        go->transform()->SetPosition(c.cameraPosition);
        go->transform()->SetEulerAngles(c.cameraEuler);
        auto* cam = go->AddComponent<Camera>();
        cam->SetOrthographic(c.orthographic);
        if (c.orthographic) {
            // The size is half the view's height. Both axes get 20 pixels per unit, so a point at
            // (1.25, 2.5) lands at (50 + 25, 100 + 50) = (75, 150) at any distance.
            cam->SetOrthographicSize(5.f);
            cam->SetPixelSize(100, 200);  // aspect 0.5: the view is 5 wide, 10 high
        } else {
            // Half of 90 degrees has a tangent of 1, so half the view's height equals the
            // distance. At distance 5 that gives 10 pixels per unit, and x 5 lands at 100 + 50 =
            // 150.
            cam->SetFieldOfView(90.f);
            cam->SetPixelSize(200, 100);  // aspect 2: at distance d the view is 4d wide, 2d high
        }
        return cam;
    }
    Runtime rt;
};

TEST_P(CameraTest, WorldToScreenPointMatchesTheAnalyticProjection) {
    const ProjectionCase& c = GetParam();
    Camera* cam = MakeCamera(c);
    Vector3 s = cam->WorldToScreenPoint(c.world);
    EXPECT_NEAR(s.x, c.expected.x, 1e-3f) << c.what;
    EXPECT_NEAR(s.y, c.expected.y, 1e-3f) << c.what;
    EXPECT_NEAR(s.z, c.expected.z, 1e-3f) << c.what;
}

TEST_P(CameraTest, ScreenToWorldPointInvertsTheProjection) {
    const ProjectionCase& c = GetParam();
    Camera* cam = MakeCamera(c);
    if (c.expected.z <= 0.f)
        return;  // a point behind the camera has no screen point
    // The z of the screen point carries the distance; x and y alone would fix only a ray.
    Vector3 back = cam->ScreenToWorldPoint(cam->WorldToScreenPoint(c.world));
    EXPECT_NEAR(Distance(back, c.world), 0.f, 1e-3f) << c.what;
    // The ray through the point's screen position passes through the point.
    Vector3 s = cam->WorldToScreenPoint(c.world);
    Ray ray = cam->ScreenPointToRay({s.x, s.y});
    // Relies on a direction of length one: the dot product is then how far along the ray its
    // nearest point to the target lies, and the remaining distance is the miss.
    float along = glm::dot(c.world - ray.origin, ray.direction);
    EXPECT_NEAR(Distance(ray.GetPoint(along), c.world), 0.f, 1e-3f) << c.what;
}

// Distance from (0, 10, -10) to the origin.
const float kDiag = 14.1421356f;  // √200

// A positive pitch looks down and a turn of 90 about y faces +x. Looking straight down, world +z
// is up on the screen, so z 5 reaches the top edge at 100 + 100 = 200.
INSTANTIATE_TEST_SUITE_P(
    Projections, CameraTest,
    ::testing::Values(
        ProjectionCase{"perspective centre", false, {0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {100, 50, 5}},
        ProjectionCase{"perspective right", false, {0, 0, 0}, {0, 0, 0}, {5, 0, 5}, {150, 50, 5}},
        ProjectionCase{
            "perspective top edge", false, {0, 0, 0}, {0, 0, 0}, {0, 5, 5}, {100, 100, 5}},
        ProjectionCase{"perspective lower left",
                       false,
                       {0, 0, 0},
                       {0, 0, 0},
                       {-2.5f, -1.25f, 5},
                       {75, 37.5f, 5}},
        ProjectionCase{
            "perspective behind", false, {0, 0, 0}, {0, 0, 0}, {0, 0, -5}, {100, 50, -5}},
        ProjectionCase{"perspective pitched down at the origin",
                       false,
                       {0, 10, -10},
                       {45, 0, 0},
                       {0, 0, 0},
                       {100, 50, kDiag}},
        ProjectionCase{
            "perspective turned right", false, {0, 0, 0}, {0, 90, 0}, {5, 0, 0}, {100, 50, 5}},
        ProjectionCase{
            "orthographic centre", true, {0, 0, -10}, {0, 0, 0}, {0, 0, 0}, {50, 100, 10}},
        ProjectionCase{"orthographic upper right",
                       true,
                       {0, 0, -10},
                       {0, 0, 0},
                       {1.25f, 2.5f, 0},
                       {75, 150, 10}},
        ProjectionCase{"orthographic ignores distance",
                       true,
                       {0, 0, -10},
                       {0, 0, 0},
                       {1.25f, 2.5f, 50},
                       {75, 150, 60}},
        ProjectionCase{"orthographic looking straight down",
                       true,
                       {0, 20, 0},
                       {90, 0, 0},
                       {2.5f, 0, 5},
                       {100, 200, 20}}));

TEST(CameraMainTest, PrefersTheEnabledMainCameraTag) {
    Runtime rt;
    EXPECT_EQ(Camera::main(), nullptr);
    auto* first = ActiveScene().CreateGameObject("A")->AddComponent<Camera>();
    GameObject* tagged = ActiveScene().CreateGameObject("B");
    tagged->SetTag("MainCamera");
    auto* main = tagged->AddComponent<Camera>();
    // The untagged camera was made first, so the tag must count for more than the order of
    // creation.
    EXPECT_EQ(Camera::main(), main);
    main->SetEnabled(false);
    EXPECT_EQ(Camera::main(), first);
    // An inactive object rules its camera out just as disabling the component does.
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace bb
