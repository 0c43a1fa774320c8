// The player's contact rules not covered elsewhere, through the real play scene: spikes and their
// two seconds of immunity, a full bag, coins, the "Obstacles" and "Portal" volumes, slime during a
// speed boost, standing still in a bush, and the water splash.
#include <gtest/gtest.h>

#include "data/currency_so.h"
#include "data/player_so.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "support/channel_counter.h"
#include "support/contact_volumes.h"
#include "support/play_scene.h"

namespace {

// Plays out contact rules by placing tagged volumes in a real play scene, moving the player onto
// them and reading the player's and game manager's state. Each test builds its own PlayScene, so
// health, coins and end-of-game flags start afresh. Volumes stand a few units apart so that one
// move touches one of them, and moving to kAway ends a contact. Rules with a duration are checked
// by running the scene for that long.
TEST(SpikeRuleTest, TwoSpikesWithinTwoSecondsCostOneHealthAndShieldedTouchesCostNothing) {
    PlayScene s(0);
    PlayerController& p = s.player();
    const float health = p.currentHealth;
    Volume("spikes", {40.f, 0.f, 0.f});
    Volume("spikes", {40.f, 0.f, 4.f});
    MoveTo(s, {40.f, 0.f, 0.f});
    EXPECT_FLOAT_EQ(p.currentHealth, health - 1.f);
    MoveTo(s, {40.f, 0.f, 4.f});
    EXPECT_FLOAT_EQ(p.currentHealth, health - 1.f) << "the second spike within 2 s is harmless";

    s.Run(2.f);
    ASSERT_TRUE(p.canHit);
    p.isShieldUp = true;
    MoveTo(s, kAway);
    MoveTo(s, {40.f, 0.f, 0.f});
    EXPECT_FLOAT_EQ(p.currentHealth, health - 1.f) << "the shield keeps spikes off";
    EXPECT_TRUE(p.canHit) << "a shielded touch does not start the immunity";

    p.isShieldUp = false;
    MoveTo(s, kAway);
    MoveTo(s, {40.f, 0.f, 4.f});
    EXPECT_FLOAT_EQ(p.currentHealth, health - 2.f) << "two seconds on, spikes hurt again";
}

TEST(BagRuleTest, AFullBagLeavesEggsWhereTheyAreAndACoinPaysFive) {
    PlayScene s(0);
    PlayerController& p = s.player();
    p.isBagFull = true;
    // The tags are easy to mix up: eggs carry the tag coin, and the coins that pay carry the tag
    // money.
    bb::Ref<bb::GameObject> egg = Volume("coin", {40.f, 0.f, 0.f});
    const int eggsLeft = s.gm().totalEggsLeft;
    MoveTo(s, {40.f, 0.f, 0.f});
    // A collected item is gone within about half a second, so by 0.6 s an egg wrongly taken would
    // have vanished.
    s.Run(0.6f);
    EXPECT_TRUE(egg) << "the egg stays on the field";
    EXPECT_EQ(p.counter, 0);
    EXPECT_EQ(s.gm().totalEggsLeft, eggsLeft);

    ASSERT_NE(s.gm().playerCoins, nullptr);
    const int coins = s.gm().playerCoins->playerCurrency;
    ChannelCounter paid(p.OnExtractedMoney);
    bb::Ref<bb::GameObject> coin = Volume("money", {40.f, 0.f, 4.f});
    // The flight ends after half a second at the latest; the coin's own sound plays once it
    // has paid.
    bool coinSound = false;
    // The sound is looked for on every frame and remembered, because it may start and finish
    // inside the loop; a single check at the end could miss it. Moving to the same spot each time
    // keeps the player at the coin.
    for (int frame = 0; frame < 40; ++frame) {
        MoveTo(s, {40.f, 0.f, 4.f});
        for (bb::AudioSource* source : bb::FindObjectsOfType<bb::AudioSource>())
            coinSound |= source->isPlaying() && source->clip && source->clip->synth() == "coin";
    }
    EXPECT_FALSE(coin);
    EXPECT_EQ(s.gm().playerCoins->playerCurrency, coins + 5);
    EXPECT_EQ(paid.count(), 1);
    EXPECT_TRUE(coinSound);
}

TEST(LevelEndRuleTest, ObstaclesLoseTheLevelAndThePortalWinsIt) {
    for (const char* tag : {"Obstacles", "Portal"}) {
        SCOPED_TRACE(tag);
        // A new scene for each tag, since the flags set by one ending would spoil the check of the
        // other.
        PlayScene s(0);
        s.Start();
        Volume(tag, {40.f, 0.f, 0.f});
        MoveTo(s, {40.f, 0.f, 0.f});
        const bool lose = std::string(tag) == "Obstacles";
        EXPECT_EQ(s.gm().gameOver, lose);
        EXPECT_EQ(s.gm().gameWon, !lose);
        if (lose) {
            EXPECT_FALSE(s.gm().hasGamestarted);
        }
    }
}

TEST(SlimeRuleTest, SlimeAndASpeedBoostEachSetTheSpeedWhenTheyEnd) {
    PlayScene s(0);
    PlayerController& p = s.player();
    const float walk = p.player->playerSpeed;
    // The slime lies between the two boosts, 4 units from each, so one move leads from a boost
    // straight into it.
    Volume("SpeedPowerUp", {40.f, 0.f, 0.f});
    Volume("SpeedPowerUp", {40.f, 0.f, 8.f});
    Volume("slime", {40.f, 0.f, 4.f});

    // A boost that ends in slime: walking speed, in the slime.
    MoveTo(s, {40.f, 0.f, 0.f});
    ASSERT_GT(p.speed, walk);
    MoveTo(s, {40.f, 0.f, 4.f});
    // Slime sets a fixed speed of 2 rather than slowing the boosted speed by some share.
    EXPECT_FLOAT_EQ(p.speed, 2.f);
    // The boost's end writes the walking speed without regard to the slime the player still stands
    // in, so the slowdown is lost from here on.
    s.Run(p.player->speedBoostTime);
    EXPECT_FALSE(p.HasPower);
    EXPECT_FLOAT_EQ(p.speed, walk);
    MoveTo(s, kAway);
    EXPECT_FLOAT_EQ(p.speed, walk);

    // Leaving slime during a boost ends the boost's speed at once.
    MoveTo(s, {40.f, 0.f, 8.f});
    ASSERT_GT(p.speed, walk);
    MoveTo(s, {40.f, 0.f, 4.f});
    // Leaving slime writes the walking speed too, which overrides the boost still running. Speed
    // and HasPower are therefore separate: the flag keeps its own time.
    MoveTo(s, kAway);
    EXPECT_FLOAT_EQ(p.speed, walk);
    EXPECT_FLOAT_EQ(p.rotationSpeed, p.player->playerRotationSpeed);
    EXPECT_TRUE(p.HasPower) << "the boost itself runs on until its time";
}

TEST(BushRuleTest, StandingStillInABushKeepsThePlayerHidden) {
    PlayScene s(0);
    PlayerController& p = s.player();
    s.Start();
    Volume("bush", {40.f, 0.f, 0.f});
    MoveTo(s, {40.f, 0.f, 0.f});
    // A centred joystick makes the player idle, and the second that follows gives the idle steps
    // time to drop the hiding pose if they were going to.
    s.Joystick(0.f, 0.f);
    s.Run(1.f);
    EXPECT_TRUE(p.isHidden);
    ASSERT_TRUE(p.anim);
    EXPECT_TRUE(p.anim->GetBool("hidePlayer")) << "idle steps in a bush keep the hiding pose";
    MoveTo(s, kAway);
    EXPECT_FALSE(p.isHidden);
    EXPECT_FALSE(p.anim->GetBool("hidePlayer"));
}

TEST(WaterRuleTest, TheSplashIsACopyHalfAUnitUpThatGoesAfterASecond) {
    PlayScene s(0);
    PlayerController& p = s.player();
    ASSERT_TRUE(p.waterParticles);
    const std::string name = p.waterParticles->name();
    // Finds splashes by name, as a copy shares the name of the original, which is left out by its
    // address. Destroyed objects are skipped because they can still be in the scene's list.
    auto copies = [&] {
        std::vector<bb::GameObject*> out;
        for (const auto& go : bb::ActiveScene().objects())
            if (!go->isDestroyed() && go->name() == name && go.get() != p.waterParticles.get())
                out.push_back(go.get());
        return out;
    };
    const size_t before = copies().size();
    const bb::Vector3 at = p.transform()->position();
    p.particlesSound();
    std::vector<bb::GameObject*> made = copies();
    ASSERT_EQ(made.size(), before + 1);
    // The newest object is taken from the end of the list, which follows the order of the scene's
    // objects.
    const bb::Vector3 splash = made.back()->transform()->position();
    EXPECT_FLOAT_EQ(splash.x, at.x);
    EXPECT_FLOAT_EQ(splash.y, at.y + 0.5f);
    EXPECT_FLOAT_EQ(splash.z, at.z);
    // Slightly over the one-second life, so that the removal has surely been carried out.
    s.Run(1.1f);
    EXPECT_EQ(copies().size(), before) << "the copy goes after a second of game time";

    // This one acts on the original effect object, not on the copies, and switches it off without
    // destroying it.
    p.noParticleSound();
    EXPECT_FALSE(p.waterParticles->activeSelf());
}

}  // namespace
