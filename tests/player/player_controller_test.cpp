// The player through the real play scene: walking, clamps, health, revival, carrying.
#include <gtest/gtest.h>

#include "data/player_so.h"
#include "platform/animation/animator.h"
#include "platform/content/asset_database.h"
#include "platform/content/template.h"
#include "platform/physics/collider.h"
#include "platform/ui/floating_text.h"
#include "platform/ui/text.h"
#include "support/channel_counter.h"
#include "support/play_scene.h"

namespace {

bb::Vector3 Pos(PlayScene& s) {
    return s.player().transform()->position();
}

// The stick is set once before the level starts and stays deflected, so the same input is first
// ignored and then obeyed.
TEST(PlayerMovementTest, AnyDeflectionWalksAtFullSpeedOnlyWhilePlaying) {
    PlayScene s(0);
    const bb::Vector3 start = Pos(s);
    s.Joystick(0.001f, 0.f);
    s.Run(1.f);
    EXPECT_EQ(Pos(s), start) << "input is ignored before the level starts";
    s.Start();
    s.Run(1.f);
    // At 6 units a second one frame covers 0.1, so the tolerance allows for two or three frames of
    // starting up.
    EXPECT_NEAR(Pos(s).x - start.x, 6.f, 0.25f) << "a tiny deflection walks at full speed";
    EXPECT_NEAR(Pos(s).z, start.z, 1e-3f);
    s.Joystick(0.f, 0.f);
    // Gives the body time to stop before its resting place is recorded; the comparison after it is
    // exact and would catch any drift.
    s.Run(0.2f);
    const bb::Vector3 rest = Pos(s);
    s.Run(0.5f);
    EXPECT_EQ(Pos(s), rest) << "a resting joystick stops the body";
}

TEST(PlayerMovementTest, ReadInputTakesFiniteDecimalNumbersOnly) {
    PlayScene s(0);
    struct Case {
        const char* text;
        float expected;  // after the previous case
    };
    // All cases share one player, so a refused text shows as the speed left by the last accepted
    // one: 8 stays until "2.5" is read. "1e39" is a well-formed number but lies beyond the range
    // of a float.
    for (const Case& c :
         {Case{"8", 8.f}, Case{"nan", 8.f}, Case{"inf", 8.f}, Case{"-infinity", 8.f},
          Case{"0x10", 8.f}, Case{" 5", 8.f}, Case{"5 ", 8.f}, Case{"", 8.f}, Case{"1e39", 8.f},
          Case{"fast", 8.f}, Case{"2.5", 2.5f}, Case{"-3", -3.f}, Case{"1e1", 10.f}}) {
        s.player().ReadInput(c.text);
        EXPECT_EQ(s.player().speed, c.expected) << '"' << c.text << '"';
    }
}

TEST(PlayerMovementTest, ClampsApplyAfterWalkingStepsOnly) {
    PlayScene s(0);
    s.Start();
    s.player().clampX = {0.f, 9.f};
    s.player().clampZ = {0.f, 40.f};
    // Only x is out of range here: 12 against a limit of 9, while z = 2 lies within 0 to 40.
    s.player().transform()->SetPosition({12.f, 0.f, 2.f});  // pushed outside while idle
    s.Run(0.3f);
    EXPECT_FLOAT_EQ(Pos(s).x, 12.f) << "not pulled back while idle";
    // Walking along z alone still brings x back to 9, so a walking step clamps both axes and not
    // just the one being walked.
    s.Joystick(0.f, 1.f);
    s.Run(0.1f);
    EXPECT_LE(Pos(s).x, 9.f + 1e-4f);
    // Now he pushes against the limit itself; a second of unclamped walking would carry him
    // several units past 9.
    s.Joystick(1.f, 0.f);
    s.Run(1.f);
    EXPECT_LE(Pos(s).x, 9.f + 1e-4f);
}

// Starting 10 degrees short of +x, the turn away to -x covers 170 degrees. At 500 degrees a second
// that takes about 0.34 s, so the rest of the run also shows that he stops there and does not keep
// spinning.
TEST(PlayerMovementTest, NegativeTurnRateTurnsAwayUntilFacingBackwards) {
    PlayScene s(0);
    s.Start();
    s.player().transform()->SetRotation(bb::Euler(0, 80, 0));  // almost facing +x
    s.player().rotationSpeed = -500.f;
    s.Joystick(1.f, 0.f);
    s.Run(1.f);
    bb::Vector3 f = s.player().transform()->forward();
    EXPECT_NEAR(f.x, -1.f, 1e-3f) << "faces away from where it walks";
}

TEST(PlayerHealthTest, PeckBelowZeroEndsTheLevelOnce) {
    PlayScene s(0);
    s.Start();
    ChannelCounter lost(s.gm().OnGameLose), hit(s.player().OnPlayerHit);
    // 0.5 minus a peck of 1 gives -0.5. DamagePlayer leaves the negative value standing; the next
    // frame raises it to 0 and declares the loss.
    s.player().currentHealth = 0.5f;
    s.player().peckPower = 1.f;
    s.player().DamagePlayer();
    EXPECT_FLOAT_EQ(s.player().currentHealth, -0.5f) << "until the next frame";
    EXPECT_EQ(hit.count(), 1);
    auto pops = s.player().damageText->pops();
    ASSERT_FALSE(pops.empty());
    EXPECT_EQ(pops.back().text, "-1");
    s.Tick();
    EXPECT_FLOAT_EQ(s.player().currentHealth, 0.f);
    EXPECT_EQ(lost.count(), 1);
    EXPECT_TRUE(s.player().anim->GetBool("isDead"));
    // Health stays at 0 for another second, so a loss declared on every frame would be counted
    // many times here.
    s.Run(1.f);
    EXPECT_EQ(lost.count(), 1);
}

TEST(PlayerHealthTest, RevivalRestoresHalfHealthAndShieldsForFourSeconds) {
    PlayScene s(2);
    s.Start();
    s.player().currentHealth = 0.f;
    // The loss is noticed in the frame after health reaches 0, and the revival below starts from
    // that game-over state.
    s.Tick();
    ASSERT_TRUE(s.gm().gameOver);
    s.gm().StartPlayerRevive();
    EXPECT_FLOAT_EQ(s.player().currentHealth, 1.5f);
    EXPECT_TRUE(s.gm().hasGamestarted);
    EXPECT_FALSE(s.gm().gameOver);
    EXPECT_FLOAT_EQ(s.timer().maxTime, 20.f);
    EXPECT_TRUE(s.player().anim->GetBool("isRevived"));
    EXPECT_TRUE(s.player().isShieldUp);
    s.Run(3.05f);
    EXPECT_FALSE(s.player().HasPower) << "the shield is announced for 3 s";
    EXPECT_TRUE(s.player().isShieldUp) << "and protects one second longer";
    // 4.05 s since the revival: the 3 s announced plus the extra second are over.
    s.Run(1.f);
    EXPECT_FALSE(s.player().isShieldUp);
}

// A load of 5 at rate 2 goes 5, 3, 1, 0: the last step takes the single egg that remains. That
// makes three steps, and the quota of 5 is met by the last one.
TEST(PlayerCarryTest, OffloadingFiveWithRateTwo) {
    PlayScene s(1);
    s.Start();
    ASSERT_EQ(s.player().offloadRate, 2);
    ChannelCounter steps(s.player().OnItemProcess), canCarry(s.player().OnVacuumCanCarry),
        opened(s.player().OpenPortal);
    s.player()._deviceCapacity = 5;
    s.gm().processorMax = 5;
    const float speed = s.player().speed;
    // Set by hand because no coop volume is touched here; with one, the contact raises this same
    // flag.
    s.player().offloadItems = true;
    s.player().StartRoutine(s.player().OffloadItems());
    std::vector<int> loads;
    // The frame limit makes a stalled routine fail the comparison of loads below instead of
    // hanging the test.
    for (int i = 0; i < 60 && s.player()._deviceCapacity > 0; ++i) {
        const int before = s.player()._deviceCapacity;
        s.Tick();
        if (s.player()._deviceCapacity != before)
            loads.push_back(s.player()._deviceCapacity);
    }
    s.Run(0.2f);
    EXPECT_EQ(loads, (std::vector<int>{3, 1, 0}));
    EXPECT_EQ(s.gm().processorCapacity, 5);
    EXPECT_EQ(s.gm().currentScore, 5);
    EXPECT_FLOAT_EQ(s.player().speed - speed, 1.5f);
    EXPECT_EQ(steps.count(), 3);
    EXPECT_EQ(canCarry.count(), 3);
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(s.player().currentVacuumCapacity->text, "0/ 10");
}

// Places an egg from the shipped template and lets the player touch it.
bb::GameObject* PlaceEgg(PlayScene& s, const bb::Vector3& at) {
    auto egg = s.session().assets().LoadTemplate("egg");
    EXPECT_TRUE(egg.ok());
    return egg.value()->Instantiate(at, bb::Identity());
}

TEST(PlayerCarryTest, EggAtTheIntakeIsAwardedInTheSameFrame) {
    PlayScene s(0);
    s.Start();
    bb::GameObject* egg = PlaceEgg(s, s.player().spawnPoint->position());
    const int left = s.gm().totalEggsLeft;
    // With the egg already at the intake, the routine awards it before StartRoutine returns, so no
    // frame is run before the checks.
    s.player().StartRoutine(
        s.player().MoverObject(egg->transform(), egg->GetComponent<bb::Collider>()));
    EXPECT_EQ(s.gm().totalEggsLeft, left - 1);
    EXPECT_EQ(s.player()._deviceCapacity, 1);
}

TEST(PlayerCarryTest, FarEggIsAwardedAfterHalfASecondOfFlight) {
    PlayScene s(0);
    s.Start();
    bb::GameObject* egg = PlaceEgg(s, s.player().spawnPoint->position() + bb::Vector3(30, 0, 0));
    const int left = s.gm().totalEggsLeft;
    s.player().StartRoutine(
        s.player().MoverObject(egg->transform(), egg->GetComponent<bb::Collider>()));
    int frames = 0;
    // The limit of 100 frames ends the loop if the egg is never awarded; the comparison of frame
    // counts then fails.
    while (s.gm().totalEggsLeft == left && frames < 100) {
        s.Tick();
        ++frames;
    }
    // The first frame at which the flight time, summed in single precision, passes 0.5 s.
    int expected = 0;
    // Half a second is 30 frames on paper, but the rounding of the repeated sum decides whether
    // one more is needed. Summing the same way gives the same answer, where a fixed number might
    // be one off.
    for (float t = 0.f; t <= 0.5f; t += 1.f / 60.f) ++expected;
    EXPECT_EQ(frames, expected);
    auto pops = s.player().damageText->pops();
    ASSERT_FALSE(pops.empty());
    EXPECT_EQ(pops.back().text, "+1");
}

// On a level without a coop an egg counts towards the quota as it arrives. With a quota of 2, the
// second of three eggs opens the portal.
TEST(PlayerCarryTest, WithoutACoopTheLastArrivalOpensThePortalOnce) {
    PlayScene s(0);
    s.Start();
    ASSERT_FALSE(s.gm().useCoop);
    ChannelCounter opened(s.player().OpenPortal);
    s.gm().processorMax = 2;
    // Set to true first, so that the false checked at the end must come from opening the portal.
    s.gm().cameraCanMove = true;
    for (int i = 0; i < 3; ++i) {
        bb::GameObject* egg = PlaceEgg(s, s.player().spawnPoint->position());
        s.player().StartRoutine(
            s.player().MoverObject(egg->transform(), egg->GetComponent<bb::Collider>()));
    }
    EXPECT_EQ(opened.count(), 1) << "the second arrival meets the quota; the third opens nothing";
    ASSERT_TRUE(s.gm().portal);
    EXPECT_TRUE(s.gm().portal->activeSelf());
    EXPECT_FALSE(s.gm().cameraCanMove);
    // The portal object is active at once, but its gate is checked after a frame in which the
    // portal's own code can run.
    s.Tick();
    EXPECT_TRUE(s.gm().portal->transform()->Find("Gate")->gameObject()->activeSelf())
        << "the portal's own listener opens its gate";
}

}  // namespace
