// The player's power-up pick-up rules (one power-up at a time, the shield's grace second) and the
// moving obstacle's load rule, through the real play scene.
#include <gtest/gtest.h>

#include "data/player_so.h"
#include "platform/core/runtime.h"
#include "platform/physics/collider.h"
#include "support/channel_counter.h"
#include "support/contact_volumes.h"
#include "support/play_scene.h"

namespace {

// The values index the name table in CaseName, so a new value or a changed order needs the same
// change there.
enum class Holding { Nothing, Pan, Shield };

struct PickUpCase {
    // Serves both as the tag of the contact volume and as the start of the test's name, so it may
    // hold only characters that GoogleTest accepts in a name.
    const char* tag;
    Holding holding;
    bool taken;
};

class PickUpRule : public ::testing::TestWithParam<PickUpCase> {};

// Joins tag and holding, so a shield met with the pan in hand becomes "shieldPanHeld". GoogleTest
// needs these names to be unique, which holds as long as no tag and holding pair is listed twice.
std::string CaseName(const ::testing::TestParamInfo<PickUpCase>& info) {
    static const char* const kHolding[] = {"Free", "PanHeld", "ShieldUp"};
    return std::string(info.param.tag) + kHolding[static_cast<int>(info.param.holding)];
}

// Sets up what the player holds, walks him onto one pick-up and compares the state with that
// before the contact. A refused pick-up must stay in the scene and leave speed, shield and pan as
// they were.
TEST_P(PickUpRule, APowerUpIsTakenOnlyWhileNoneIsHeld) {
    const PickUpCase c = GetParam();
    PlayScene s(0);
    PlayerController& p = s.player();
    if (c.holding == Holding::Pan)
        p.EquipPan();
    if (c.holding == Holding::Shield)
        p.StartRoutine(p.ShieldCountDown(5.f));
    const bool panBefore = p.hasFryingPan, shieldBefore = p.isShieldUp;
    bb::Ref<bb::GameObject> pickUp = Volume(c.tag, {40.f, 0.f, 0.f});
    // Created after the holding is set up, so a shield started there cannot add to the count.
    ChannelCounter boosterShown(s.timer().OnPowerUp);
    MoveTo(s, {40.f, 0.f, 0.f});

    // The reference turns false once its object is destroyed, so an empty one means the pick-up
    // was consumed.
    EXPECT_EQ(!pickUp, c.taken);
    // True in all cases: the player either took this power-up or was already holding another.
    EXPECT_TRUE(p.HasPower);
    const std::string tag = c.tag;
    if (tag == "SpeedPowerUp") {
        EXPECT_EQ(p.speed == 13.f, c.taken);
    } else if (tag == "shield") {
        EXPECT_EQ(p.isShieldUp, c.taken || shieldBefore);
    } else {
        EXPECT_EQ(p.hasFryingPan, c.taken || panBefore);
    }
    // The conditional binds looser than &&, so 1 is expected just for a taken speed or shield
    // boost; a taken pan and a refused pick-up both expect 0.
    EXPECT_EQ(boosterShown.count(), c.taken && tag != "FryingPan" ? 1 : 0)
        << "the level timer shows speed and shield boosts";
}

INSTANTIATE_TEST_SUITE_P(Cases, PickUpRule,
                         ::testing::Values(PickUpCase{"SpeedPowerUp", Holding::Nothing, true},
                                           PickUpCase{"shield", Holding::Nothing, true},
                                           PickUpCase{"FryingPan", Holding::Nothing, true},
                                           PickUpCase{"SpeedPowerUp", Holding::Pan, false},
                                           PickUpCase{"shield", Holding::Pan, false},
                                           PickUpCase{"FryingPan", Holding::Shield, false},
                                           PickUpCase{"SpeedPowerUp", Holding::Shield, false}),
                         CaseName);

// The three volumes stand 4 units apart along z, so each move tests one contact. The checks follow
// the shield's clock, so their order and the run times between them belong together.
TEST(ShieldRuleTest, ShieldFreesHasPowerAtItsEndAndGuardsOneSecondMore) {
    PlayScene s(0);
    PlayerController& p = s.player();
    const float shieldTime = p.player->shieldBoostTime;
    const float health = p.currentHealth;
    Volume("shield", {40.f, 0.f, 0.f});
    Volume("spikes", {40.f, 0.f, 4.f});
    bb::Ref<bb::GameObject> pan = Volume("FryingPan", {40.f, 0.f, 8.f});
    MoveTo(s, {40.f, 0.f, 0.f});
    ASSERT_TRUE(p.isShieldUp);
    s.Run(shieldTime - 0.2f);
    EXPECT_TRUE(p.HasPower);

    // From 0.2 s before the end to about 0.2 s after it, which leaves most of the grace second for
    // the two moves below.
    s.Run(0.4f);  // the shield has ended: its grace second runs
    EXPECT_FALSE(p.HasPower);
    EXPECT_TRUE(p.isShieldUp);
    MoveTo(s, {40.f, 0.f, 4.f});
    EXPECT_FLOAT_EQ(p.currentHealth, health) << "spikes do not hurt in the grace second";
    MoveTo(s, {40.f, 0.f, 8.f});
    EXPECT_FALSE(pan) << "a new power-up can be taken in the grace second";
    EXPECT_TRUE(p.hasFryingPan);

    // Together with the 0.2 s already spent this passes the full grace second, whatever time the
    // moves took.
    s.Run(1.f);
    EXPECT_FALSE(p.isShieldUp);
    MoveTo(s, kAway);
    MoveTo(s, {40.f, 0.f, 4.f});
    EXPECT_FLOAT_EQ(p.currentHealth, health - 1.f) << "after the grace the spikes hurt";
}

// A hit takes two eggs or as many as there are: 7 leaves 5, while 2, 1 and 0 all leave 0. The hit
// is reported even with an empty bag, and a raised shield does not save the load.
TEST(MovableObstacleRuleTest, HitKnocksTwoEggsOutOfTheLoadOntoTheFieldAndNeverHurts) {
    struct Case {
        int load, left;
        bool shield;
    };
    PlayScene s(0);
    s.Start();
    PlayerController& p = s.player();
    Volume("MovableObstacle", {40.f, 0.f, 0.f});
    const float health = p.currentHealth;
    for (const Case c : {Case{0, 0, false}, Case{1, 0, false}, Case{2, 0, false}, Case{7, 5, false},
                         Case{7, 5, true}}) {
        SCOPED_TRACE(c.load);
        p.isShieldUp = c.shield;
        p._deviceCapacity = c.load;
        ChannelCounter hit(p.OnPlayerHit);
        // Measured anew in each pass, because eggs knocked out in earlier passes may still lie on
        // the field.
        const size_t eggsBefore = bb::ActiveScene().FindGameObjectsWithTag("coin").size();
        const int leftBefore = s.gm().totalEggsLeft;
        MoveTo(s, {40.f, 0.f, 0.f});
        EXPECT_EQ(p._deviceCapacity, c.left);
        EXPECT_EQ(hit.count(), 1);
        EXPECT_FLOAT_EQ(p.currentHealth, health);
        // The eggs knocked out land on the field to be picked up again, so the quota can still
        // be met.
        const int knocked = c.load - c.left;
        EXPECT_EQ(bb::ActiveScene().FindGameObjectsWithTag("coin").size(), eggsBefore + knocked);
        EXPECT_EQ(s.gm().totalEggsLeft, leftBefore + knocked);
        // Ends the contact, so that the next pass begins with a new one.
        MoveTo(s, kAway);
    }
    // Once the level is over (won at the portal, or lost), a fox still running at the farmer
    // neither hurts nor empties the bag.
    s.gm().PlayerWin();
    p._deviceCapacity = 4;
    ChannelCounter hit(p.OnPlayerHit), obstacle(p.OnObstacleHit);
    MoveTo(s, {40.f, 0.f, 0.f});
    EXPECT_EQ(hit.count() + obstacle.count(), 0);
    EXPECT_EQ(p._deviceCapacity, 4);
}

TEST(WaterRuleTest, APondOfSeveralCellsSplashesOnceInAndOnceOut) {
    PlayScene s(0);
    s.Start();
    PlayerController& p = s.player();
    // Two neighbouring cells whose volumes overlap at their shared edge, as the level builds them.
    Volume("water", {40.f, 0.f, 0.f});
    Volume("water", {40.8f, 0.f, 0.f});
    ChannelCounter in(p.onWater), out(p.offWater);
    // This is 1 unit from the second cell's centre, the distance at which 41 is already out of the
    // first, so the player stands in the first cell alone.
    MoveTo(s, {39.8f, 0.f, 0.f});
    MoveTo(s, {40.4f, 0.f, 0.f});  // in both
    MoveTo(s, {41.f, 0.f, 0.f});   // out of the first, still in the second
    // Entering the second cell while still in the first is no new splash, and leaving the first
    // while in the second is no exit.
    EXPECT_EQ(in.count(), 1);
    EXPECT_EQ(out.count(), 0);
    MoveTo(s, kAway);
    EXPECT_EQ(out.count(), 1);
    MoveTo(s, {40.f, 0.f, 0.f});
    EXPECT_EQ(in.count(), 2) << "a new visit splashes again";
}

}  // namespace
