// Offloading at the coop through its contact rule (a step that fits the whole load, an empty
// device with the quota met) and revival while the frying pan is held.
#include <gtest/gtest.h>

#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "support/channel_counter.h"
#include "support/contact_volumes.h"
#include "support/play_scene.h"

namespace {

// Two loads are tried against a rate of 2 and a quota of 5. A load of 2 fits in one step, so the
// coop goes from 0 to 2 and the portal stays shut. A load of 0 takes no step, but the coop already
// holds 5 of 5, so the contact itself has to open the portal once.
TEST(CoopRuleTest, OneStepTakesALoadTheRateCoversAndAnEmptyDeviceStillOpensAMetQuota) {
    struct Case {
        int load, quotaBefore;
        int steps, opened;
    };
    // Level 1 has a coop and an offload rate of 2.
    for (const Case c : {Case{2, 0, 1, 0}, Case{0, 5, 0, 1}}) {
        SCOPED_TRACE(c.load);
        PlayScene s(1);
        s.Start();
        PlayerController& p = s.player();
        ASSERT_TRUE(s.gm().useCoop);
        ASSERT_EQ(p.offloadRate, 2);
        s.gm().processorMax = 5;
        s.gm().processorCapacity = c.quotaBefore;
        p._deviceCapacity = c.load;
        ChannelCounter steps(p.OnItemProcess), opened(p.OpenPortal);
        Volume("HenCoop", {40.f, 0.f, 0.f});
        p.transform()->SetPosition({40.f, 0.f, 0.f});
        s.Run(0.5f);
        EXPECT_TRUE(p.offloadItems);
        EXPECT_EQ(p._deviceCapacity, 0);
        EXPECT_EQ(s.gm().processorCapacity, c.quotaBefore + c.load);
        EXPECT_EQ(steps.count(), c.steps);
        EXPECT_EQ(opened.count(), c.opened);
        // Leaving and coming back makes a second contact. The counter spans both visits, so a
        // portal announced again would show as 2 in the second case.
        p.transform()->SetPosition(kAway);
        s.Run(0.1f);
        p.transform()->SetPosition({40.f, 0.f, 0.f});
        s.Run(0.3f);
        EXPECT_EQ(opened.count(), c.opened) << "another visit opens the open portal no more";
    }
}

TEST(RevivalTest, RevivalWithThePanHeldKeepsThePanAndFreesPowerUpsWhenTheShieldEnds) {
    PlayScene s(2);
    s.Start();
    PlayerController& p = s.player();
    p.EquipPan();
    p.currentHealth = 0.f;
    s.Tick();
    ASSERT_TRUE(s.gm().gameOver);
    s.gm().StartPlayerRevive();
    EXPECT_TRUE(p.hasFryingPan);
    // Just past the 3 s at which HasPower drops. The pan held since before the revival must not
    // keep HasPower set, or the boost below would be refused.
    s.Run(3.05f);
    EXPECT_FALSE(p.HasPower) << "the revival shield's end frees power-ups";
    EXPECT_TRUE(p.hasFryingPan) << "the pan is still held";
    bb::Ref<bb::GameObject> boost = Volume("SpeedPowerUp", {40.f, 0.f, 0.f});
    p.transform()->SetPosition({40.f, 0.f, 0.f});
    s.Run(0.05f);
    EXPECT_FALSE(boost) << "another power-up can be taken";
    EXPECT_TRUE(p.hasFryingPan);
}

}  // namespace
