// The level camera: follow step, clamps, the portal view's freeze, the hen view, the tuning field.
#include <gtest/gtest.h>

#include <string>

#include "frontend/follow_player.h"
#include "level/game_manager.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/input/input_system.h"
#include "platform/store/store.h"

namespace {

void ExpectNear(const bb::Vector3& actual, const bb::Vector3& expected, float eps = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// A level controller, a player and a camera in a scene built in code.
class CameraRig {
public:
    bb::ScopedStore store;
    bb::LogCapture log;  // the controller warns that its level list is empty
    bb::Runtime rt;
    bb::InputSystem input;
    GameManager* gm = nullptr;
    bb::GameObject* player = nullptr;
    FollowPlayer* cam = nullptr;

    explicit CameraRig(bool withHen = false) {
        rt.AddSystem(&input);
        gm = Scene().CreateGameObject("GameManager")->AddComponent<GameManager>();
        player = Scene().CreateGameObject("Player");
        if (withHen)
            Scene().CreateGameObject("Enemy")->transform()->SetPosition({8.f, 0.f, 8.f});
        cam = Scene().CreateGameObject("Main Camera")->AddComponent<FollowPlayer>();
        cam->target = player->transform();
        cam->offset = {0.f, 8.f, -8.f};
        cam->angle = 50.f;
        cam->clampedX = 20.f;
        cam->clampedZ = {-10.f, 10.f};
        cam->lookAtTraget = false;
    }
    ~CameraRig() { rt.RemoveSystem(&input); }

    bb::Scene& Scene() { return rt.scenes().activeScene(); }
    bb::Transform& camera() { return *cam->transform(); }
    bb::GameObject* AddPortal(const bb::Vector3& at) {
        bb::GameObject* portal = Scene().CreateGameObject("Portal");
        portal->transform()->SetPosition(at);
        gm->portal = portal;
        return portal;
    }
};

TEST(FollowPlayerTest, StepClosesAnEighthOfTheWayAndTakesThePitch) {
    CameraRig rig;
    rig.gm->cameraCanMove = true;
    rig.player->transform()->SetPosition({8.f, 0.f, 8.f});  // desired (8, 8, 0)
    rig.cam->TargetPlayer();
    ExpectNear(rig.camera().position(), {1.f, 1.f, 0.f});
    rig.cam->TargetPlayer();
    ExpectNear(rig.camera().position(), {1.875f, 1.875f, 0.f});
    ExpectNear(rig.cam->desiredPosition, {8.f, 8.f, 0.f});
    const bb::Vector3 e = rig.camera().eulerAngles();
    EXPECT_NEAR(e.x, 50.f, 1e-3f);
    EXPECT_NEAR(e.y, 0.f, 1e-3f);

    // Facing the player replaces the pitch.
    rig.cam->lookAtTraget = true;
    rig.cam->TargetPlayer();
    const bb::Vector3 toPlayer =
        bb::Normalized(rig.player->transform()->position() - rig.camera().position());
    ExpectNear(rig.camera().forward(), toPlayer);

    // The physics step drives it, and only while the camera may move.
    rig.gm->cameraCanMove = false;
    const bb::Vector3 held = rig.camera().position();
    for (int i = 0; i < 30; ++i) rig.rt.Tick(1.f / 60.f);
    ExpectNear(rig.camera().position(), held);
    rig.gm->cameraCanMove = true;
    for (int i = 0; i < 300; ++i) rig.rt.Tick(1.f / 60.f);
    ExpectNear(rig.camera().position(), {8.f, 8.f, 0.f}, 1e-2f);
}

TEST(FollowPlayerTest, ClampsHoldXAndZButNotY) {
    struct Case {
        bb::Vector3 player;  // offset (0, 8, −8) is added
        bb::Vector3 settled;
    };
    for (Case c :
         {Case{{50.f, 0.f, 8.f}, {20.f, 8.f, 0.f}}, Case{{-50.f, 0.f, 8.f}, {-20.f, 8.f, 0.f}},
          Case{{0.f, 30.f, 40.f}, {0.f, 38.f, 10.f}}, Case{{0.f, 0.f, -40.f}, {0.f, 8.f, -10.f}}}) {
        CameraRig rig;
        rig.gm->cameraCanMove = true;
        rig.player->transform()->SetPosition(c.player);
        for (int i = 0; i < 200; ++i) {
            rig.cam->TargetPlayer();
            ASSERT_LE(rig.camera().position().x, 20.f);
            ASSERT_GE(rig.camera().position().x, -20.f);
        }
        ExpectNear(rig.camera().position(), c.settled, 1e-3f);
    }
}

TEST(FollowPlayerTest, PortalViewFreezesForMoreThanTwoSecondsOfRealTime) {
    CameraRig rig;
    rig.AddPortal({40.f, 0.f, 20.f});
    rig.rt.Tick(0.25f);  // first frame: nothing started yet
    EXPECT_FLOAT_EQ(bb::Time::timeScale(), 1.f);
    const bb::Quaternion rotation = rig.camera().rotation();

    rig.gm->hasGamestarted = true;  // the portal opened: cameraCanMove is false
    rig.rt.Tick(0.25f);
    ASSERT_TRUE(rig.cam->timer);
    const float start = rig.cam->startTime;
    EXPECT_FLOAT_EQ(start, bb::Time::realtimeSinceStartup());
    // Glides a hundredth of the way per frame (0.125 × 4 × 0.02) towards the clamped portal.
    ExpectNear(rig.camera().position(), {0.3f, 0.08f, 0.12f});
    ExpectNear(rig.cam->desiredPosition, {30.f, 8.f, 12.f});

    int frozenFrames = 1;
    while (bb::Time::realtimeSinceStartup() - start <= 2.f) {
        EXPECT_FLOAT_EQ(bb::Time::timeScale(), 0.f) << bb::Time::realtimeSinceStartup() - start;
        EXPECT_FALSE(rig.gm->cameraCanMove);
        EXPECT_FALSE(rig.gm->gameCompleted);
        rig.rt.Tick(0.25f);
        ++frozenFrames;
    }
    // The frame at 2.25 s is the first past two seconds: it ends the view.
    EXPECT_EQ(frozenFrames, 10);
    EXPECT_FLOAT_EQ(bb::Time::timeScale(), 1.f);
    EXPECT_TRUE(rig.gm->cameraCanMove);
    EXPECT_TRUE(rig.gm->gameCompleted);
    EXPECT_LT(rig.camera().position().x, 30.f);
    EXPECT_EQ(rig.camera().rotation(), rotation) << "the portal view does not turn the camera";

    // A second opening in the same scene ends at the next frame without a freeze.
    rig.gm->cameraCanMove = false;
    rig.rt.Tick(0.25f);
    EXPECT_FLOAT_EQ(bb::Time::timeScale(), 1.f);
    EXPECT_TRUE(rig.gm->cameraCanMove);
}

TEST(FollowPlayerTest, PortalViewStopsAtTheFixedClampAndEndsEvenWithoutAPortal) {
    {
        CameraRig rig;
        rig.cam->smoothSpeed = 12.5f;  // a whole step per frame
        rig.AddPortal({40.f, 0.f, 50.f});
        rig.gm->hasGamestarted = true;
        for (int i = 0; i < 30; ++i) rig.rt.Tick(1.f / 60.f);
        ExpectNear(rig.camera().position(), {30.f, 8.f, 30.f});
    }
    {
        CameraRig rig;
        rig.gm->hasGamestarted = true;
        rig.rt.Tick(0.25f);
        EXPECT_FLOAT_EQ(bb::Time::timeScale(), 0.f);
        for (int i = 0; i < 9; ++i) rig.rt.Tick(0.25f);
        EXPECT_FLOAT_EQ(bb::Time::timeScale(), 1.f);
        EXPECT_TRUE(rig.gm->gameCompleted);
        ExpectNear(rig.camera().position(), {0.f, 0.f, 0.f});
    }
}

TEST(FollowPlayerTest, HenViewGlidesWithoutOffsetAndFacesThePlayer) {
    {
        CameraRig rig(true);
        ASSERT_TRUE(rig.cam->henTarget);
        rig.player->transform()->SetPosition({0.f, 0.f, 4.f});
        rig.cam->TargetHen();
        ExpectNear(rig.camera().position(), {1.f, 0.f, 1.f});
        ExpectNear(rig.camera().forward(), bb::Normalized(bb::Vector3{-1.f, 0.f, 3.f}));
    }
    {
        // A hen the level builder places on the first frame is found then.
        CameraRig rig;
        EXPECT_FALSE(rig.cam->henTarget);
        rig.Scene().CreateGameObject("Enemy");
        rig.rt.Tick(1.f / 60.f);
        EXPECT_TRUE(rig.cam->henTarget);
    }
    {
        CameraRig rig;
        rig.rt.Tick(1.f / 60.f);
        rig.cam->TargetHen();
        ExpectNear(rig.camera().position(), {0.f, 0.f, 0.f});
        EXPECT_TRUE(rig.log.Contains("no hen"));
    }
}

TEST(FollowPlayerTest, ReadInputTakesNumbersOnly) {
    CameraRig rig;
    struct Case {
        std::string text;
        float expected;  // after the previous case
    };
    for (const Case& c :
         {Case{"0.5", 0.5f}, Case{" 0.25 ", 0.25f}, Case{"fast", 0.25f}, Case{"", 0.25f},
          Case{"0.3x", 0.25f}, Case{"1e400", 0.25f}, Case{"-1", -1.f}}) {
        rig.cam->ReadInput(c.text);
        EXPECT_FLOAT_EQ(rig.cam->smoothSpeed, c.expected) << '"' << c.text << '"';
    }
    EXPECT_TRUE(rig.log.Contains("\"fast\" is not a number"));
    // A negative factor is kept but the step clamps it: the camera does not move.
    rig.gm->cameraCanMove = true;
    rig.player->transform()->SetPosition({4.f, 0.f, 4.f});
    rig.cam->TargetPlayer();
    ExpectNear(rig.camera().position(), {0.f, 0.f, 0.f});
}

}  // namespace
