// Camera helpers: width fitting, the development camera switch, billboards, the transform
// follower and the sun.
#include <gtest/gtest.h>

#include "frontend/cam_pos_change.h"
#include "frontend/dev_mode.h"
#include "frontend/match_width.h"
#include "frontend/view_helpers.h"
#include "platform/animation/animator.h"
#include "platform/core/runtime.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

namespace {

// Each test sets up a small scene, ticks it, and compares camera values or transforms with numbers
// worked out by hand. The width and transform tests build their scene inline, while the camera
// switch has a fixture that feeds key presses through an input system added to the runtime. Screen
// size and development mode are static, so they reach beyond a single runtime: each width case
// relies on the size set at the start, and the fixture switches the mode off again. Vectors are
// compared part by part within eps, since rotations pass through floating-point trigonometry.
void ExpectNear(const bb::Vector3& actual, const bb::Vector3& expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

TEST(MatchWidthTest, FitsTheWidthOnAPortraitScreen) {
    struct Case {
        bool orthographic;
        float expected;  // orthographic size, or vertical field of view in degrees
    };
    bb::Screen::SetSize(1080, 1920);
    // Both numbers keep a fixed width at the aspect 1080 / 1920 = 0.5625. Orthographic: 8.8889 *
    // 0.5625 = 5, the half width. Perspective: the tangent of 121.28 / 2 degrees is about 1.7778,
    // and times 0.5625 that is 1, a horizontal view of 90 degrees.
    for (Case c : {Case{true, 8.8889f}, Case{false, 121.28f}}) {
        bb::Runtime rt;
        bb::GameObject* go = rt.scenes().activeScene().CreateGameObject("Camera");
        bb::Camera* camera = go->AddComponent<bb::Camera>();
        camera->SetOrthographic(c.orthographic);
        MatchWidth* fit = go->AddComponent<MatchWidth>();
        // Asked before the first tick, so the answer is there as soon as the component is added.
        EXPECT_EQ(fit->IsOrg(), c.orthographic);
        rt.Tick(1.f / 60.f);
        const float got = c.orthographic ? camera->orthographicSize() : camera->fieldOfView();
        EXPECT_NEAR(got, c.expected, 0.01f) << (c.orthographic ? "orthographic" : "perspective");
    }
    // Without a camera there is nothing to fit, and nothing breaks.
    bb::Runtime rt;
    bb::GameObject* empty = rt.scenes().activeScene().CreateGameObject("Empty");
    MatchWidth* alone = empty->AddComponent<MatchWidth>();
    EXPECT_FALSE(alone->IsOrg());
    // There is no result to compare; the check is that the call returns.
    alone->Recalculate();
}

class CamPosChangeTest : public ::testing::Test {
protected:
    bb::Runtime rt;
    // Declared after rt and so destroyed before it, which is why TearDown has to take it out of
    // the runtime first.
    bb::InputSystem input;
    CamPosChange* change = nullptr;
    bb::Animator* animator = nullptr;

    void SetUp() override {
        rt.AddSystem(&input);
        bb::GameObject* go = rt.scenes().activeScene().CreateGameObject("CameraRig");
        // Goes on before the switch, which is expected to hold this animator in its ani field.
        animator = go->AddComponent<bb::Animator>();
        change = go->AddComponent<CamPosChange>();
        // Lets the components start before a key arrives.
        rt.Tick(1.f / 60.f);
    }
    void TearDown() override {
        // A static flag: left on, it would give the switch to the players' test.
        DevMode::enabled = false;
        rt.RemoveSystem(&input);
    }
    // The release gets a frame of its own, so that the next call counts as a new press.
    void PressA() {
        input.feed().PressKey(bb::Key::A);
        rt.Tick(1.f / 60.f);
        input.feed().ReleaseKey(bb::Key::A);
        rt.Tick(1.f / 60.f);
    }
};

TEST_F(CamPosChangeTest, AKeyCyclesFourPositionsInDevelopment) {
    // Set after SetUp has run a frame, so the switch must look at the flag when the key is pressed
    // and not just once at the start.
    DevMode::enabled = true;
    ASSERT_EQ(change->ani.get(), animator);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        PressA();
        seen.push_back(animator->GetInteger("CamPosId"));
    }
    // The number starts at 0, goes up before it is written, and wraps after 3.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 0, 1}));
    // Holding the key is one press.
    input.feed().PressKey(bb::Key::A);
    // The five presses ended on 1, so one more gives 2. If each of the ten frames counted, it
    // would be (1 + 10) % 4 = 3.
    for (int i = 0; i < 10; ++i) rt.Tick(1.f / 60.f);
    EXPECT_EQ(change->idNum, 2);
}

TEST_F(CamPosChangeTest, PlayersDoNotGetTheSwitch) {
    PressA();
    PressA();
    EXPECT_EQ(change->idNum, 0);
    // The parameter is absent, so nothing was written to the animator, not even a 0.
    EXPECT_FALSE(animator->HasParameter("CamPosId"));
}

TEST(ViewHelpersTest, FacingFollowingAndTurning) {
    bb::Runtime rt;
    bb::Scene& scene = rt.scenes().activeScene();

    // Billboard: forward points from the main camera to the sign.
    bb::GameObject* camGo = scene.CreateGameObject("Main Camera");
    camGo->SetTag("MainCamera");
    camGo->AddComponent<bb::Camera>();
    camGo->transform()->SetPosition({0.f, 10.f, 0.f});
    bb::GameObject* sign = scene.CreateGameObject("Sign");
    sign->transform()->SetPosition({0.f, 0.f, 10.f});
    sign->AddComponent<UIEffectCamera>();

    // Facing copy: turns to the leader's way.
    bb::GameObject* leader = scene.CreateGameObject("Leader");
    // A turn of 90 degrees about y makes forward point along +x.
    leader->transform()->SetEulerAngles({0.f, 90.f, 0.f});
    bb::GameObject* copier = scene.CreateGameObject("Copier");
    // Away from the leader on purpose: aiming at the leader would give a different forward from
    // copying its facing.
    copier->transform()->SetPosition({3.f, 0.f, 3.f});
    copier->AddComponent<LookAt>()->objectToLookAt = leader;

    // Follower with offsets taken on the first frame; a rotation-only follower.
    bb::GameObject* anchor = scene.CreateGameObject("Anchor");
    anchor->transform()->SetPosition({1.f, 0.f, 0.f});
    anchor->transform()->SetEulerAngles({0.f, 30.f, 0.f});
    bb::GameObject* follower = scene.CreateGameObject("Follower");
    // Inactive while the fields are set, so the offsets are not taken before setTo and useOffset
    // are known.
    follower->SetActive(false);
    follower->transform()->SetPosition({3.f, 1.f, 0.f});
    follower->transform()->SetEulerAngles({0.f, 45.f, 0.f});
    auto* follow = follower->AddComponent<SetTransfromUpdate>();
    follow->setTo = anchor->transform();
    follow->useOffset = true;
    follower->SetActive(true);
    bb::GameObject* turner = scene.CreateGameObject("Turner");
    turner->SetActive(false);
    turner->transform()->SetPosition({-5.f, 0.f, 0.f});
    auto* turn = turner->AddComponent<SetTransfromUpdate>();
    turn->setTo = anchor->transform();
    // With the position switched off, rotAngle is a turn added to the anchor's rotation.
    turn->followTransform = false;
    turn->rotAngle = {0.f, 10.f, 0.f};
    turner->SetActive(true);

    bb::GameObject* sun = scene.CreateGameObject("Sun");
    sun->AddComponent<SunRotate>()->speed = 0.25f;

    rt.Tick(0.25f);
    // Sign minus camera is (0, 0, 10) - (0, 10, 0) = (0, -10, 10).
    ExpectNear(sign->transform()->forward(), bb::Normalized(bb::Vector3{0.f, -10.f, 10.f}));
    ExpectNear(copier->transform()->forward(), {1.f, 0.f, 0.f});
    // Follower minus anchor: (3, 1, 0) - (1, 0, 0) = (2, 1, 0), and for the turn 45 - 30 = 15.
    EXPECT_EQ(follow->offset, (bb::Vector3{2.f, 1.f, 0.f}));
    EXPECT_NEAR(follow->rotAngle.y, 15.f, 1e-3f);
    // 30 from the anchor plus its own 10.
    ExpectNear(turner->transform()->eulerAngles(), {0.f, 40.f, 0.f});
    // 0.25 * 0.25 * 360 = 22.5 degrees.
    EXPECT_NEAR(sun->transform()->eulerAngles().x, 22.5f, 1e-2f) << "0.25 turns/s for 0.25 s";

    // Moves and turns the anchor together, to show that the offsets from the first frame are kept
    // and not taken again.
    anchor->transform()->SetPosition({5.f, 0.f, 2.f});
    anchor->transform()->SetEulerAngles({0.f, 60.f, 0.f});
    rt.Tick(0.25f);
    // (5, 0, 2) + (2, 1, 0). The offset is added along the world axes: the anchor has turned by 30
    // degrees since, and the offset has not turned with it.
    ExpectNear(follower->transform()->position(), {7.f, 1.f, 2.f});
    ExpectNear(follower->transform()->eulerAngles(), {0.f, 75.f, 0.f});
    // Still at its own place, though the anchor has moved.
    ExpectNear(turner->transform()->position(), {-5.f, 0.f, 0.f});
    ExpectNear(turner->transform()->eulerAngles(), {0.f, 70.f, 0.f});
    EXPECT_NEAR(sun->transform()->eulerAngles().x, 45.f, 1e-2f);
}

}  // namespace
