// The stand-alone speed pick-up: boosts whatever power-up runs, and only for the player.
#include "pickups/speed_bost.h"
#include "field.h"
#include "platform/core/log.h"

namespace {

// Lets the player, and then a chick, touch speed pick-ups and watches the player's speed and power
// flags over time. A boost lasts the 3 s that Field sets in stats.speedBoostTime and raises the
// speed from 6 to 13.
class SpeedBostTest : public Field {
protected:
    bb::GameObject* MakeBoost(const bb::Vector3& at) {
        bb::GameObject* go = MakeVolume("Boost", "Untagged", at);
        go->AddComponent<SpeedBost>();
        return go;
    }
};

TEST_F(SpeedBostTest, OverlappingBoostsEndWhenTheFirstOneEnds) {
    PlayerController* player = MakePlayer({0.f, 0.f, -5.f});
    bb::Ref<bb::GameObject> first = MakeBoost({0.f, 0.f, 0.f});
    bb::Ref<bb::GameObject> second = MakeBoost({0.f, 0.f, 3.f});
    Step();
    bb::LogCapture log;
    WalkTo(player, {0.f, 0.f, 0.f});
    Step();
    EXPECT_FALSE(first) << "taken at once";
    EXPECT_TRUE(log.Contains("Speed Up"));
    EXPECT_FLOAT_EQ(player->speed, 13.f);
    EXPECT_FALSE(player->HasPower) << "HasPower is not set";
    Run(1.f);
    // Taken about 1.04 s into the first boost, so its own 3 s would last until about 4.04 s.
    WalkTo(player, {0.f, 0.f, 3.f});
    EXPECT_FALSE(second);
    // Stops at about 2.94 s, just short of the first boost's end; the next run crosses it.
    Run(1.9f);
    EXPECT_FLOAT_EQ(player->speed, 13.f);
    Run(0.2f);
    EXPECT_FLOAT_EQ(player->speed, 6.f) << "the first boost ends at 3 s and sets the speed back";
    // Goes past 4.04 s, so the second boost's end is covered too and must leave the speed at 6.
    Run(1.f);
    EXPECT_FLOAT_EQ(player->speed, 6.f);
}

TEST_F(SpeedBostTest, BoostWhileThePanIsHeldFreesHasPowerAndKeepsThePan) {
    PlayerController* player = MakePlayer({0.f, 0.f, -5.f});
    MakeBoost({0.f, 0.f, 0.f});
    bb::Ref<bb::GameObject> shield = MakeVolume("Shield", "shield", {0.f, 0.f, 4.f});
    Step();
    player->EquipPan();
    WalkTo(player, {0.f, 0.f, 0.f});
    Run(3.1f);
    EXPECT_FALSE(player->HasPower);
    EXPECT_TRUE(player->hasFryingPan);
    WalkTo(player, {0.f, 0.f, 4.f});
    EXPECT_FALSE(shield) << "another power-up can be taken";
    EXPECT_TRUE(player->isShieldUp);
    EXPECT_TRUE(player->hasFryingPan);
}

TEST_F(SpeedBostTest, OthersThanThePlayerLeaveItAlone) {
    bb::Ref<bb::GameObject> boost = MakeBoost({0.f, 0.f, 0.f});
    bb::GameObject* chick = MakeVolume("Chick", "chick", {0.f, 0.f, 3.f});
    // Solid and on a kinematic body, so the chick is not ignored merely for being a trigger or
    // lacking a body.
    chick->GetComponent<bb::BoxCollider>()->SetIsTrigger(false);
    auto* body = chick->AddComponent<bb::Rigidbody>();
    body->SetIsKinematic(true);
    Step();
    chick->transform()->SetPosition({0.f, 0.f, 0.f});
    Step(3);
    EXPECT_TRUE(boost);
}

}  // namespace
