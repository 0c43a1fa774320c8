// A scripted run of the power-up level: the frying pan knocks the hen out and the level is won.
#include <gtest/gtest.h>

#include "creatures/enemy_ai_tutorial.h"
#include "support/channel_counter.h"
#include "support/play_scene.h"

namespace {

// Puts the player on an object and lets the contacts and flights play out.
void StepOnto(PlayScene& s, const bb::Vector3& at, float seconds) {
    bb::Vector3 p = at;
    p.y = 0.f;
    s.player().transform()->SetPosition(p);
    s.Run(seconds);
}

TEST(PanRunTest, ThePanKnocksTheHenOutAndTheLevelIsWon) {
    PlayScene s(6);
    s.Start();
    ChannelCounter equipped(s.player().EquipFryingPan), spent(s.player().DisableFryingPan),
        hit(s.player().OnPlayerHit);
    bb::GameObject* pan = bb::FindWithTag("FryingPan");
    ASSERT_NE(pan, nullptr);
    StepOnto(s, pan->transform()->position(), 0.2f);
    EXPECT_EQ(equipped.count(), 1);
    EXPECT_TRUE(s.player().hasFryingPan);

    EnemyAiTutorial* hen = bb::FindObjectOfType<EnemyAiTutorial>();
    ASSERT_NE(hen, nullptr);
    const float health = s.player().currentHealth;
    StepOnto(s, hen->transform()->position(), 0.1f);
    EXPECT_EQ(spent.count(), 1);
    EXPECT_TRUE(hen->isDisabled) << "knocked out";
    EXPECT_FALSE(s.player().hasFryingPan);
    EXPECT_EQ(s.player().currentHealth, health) << "the pan's blow costs the player nothing";

    // While the hen is dizzy: every egg, the coop, then the portal.
    for (bb::GameObject* egg : bb::ActiveScene().FindGameObjectsWithTag("coin"))
        if (bb::Ref<bb::GameObject>(egg))
            StepOnto(s, egg->transform()->position(), 0.6f);
    EXPECT_EQ(s.gm().totalEggsLeft, 0);
    bb::GameObject* coop = bb::FindWithTag("HenCoop");
    ASSERT_NE(coop, nullptr);
    StepOnto(s, coop->transform()->position(), 1.5f);
    EXPECT_EQ(s.player()._deviceCapacity, 0);
    s.Run(2.5f);  // the camera shows the opened portal while the game stands still
    ASSERT_TRUE(s.gm().portal);
    StepOnto(s, s.gm().portal->transform()->position(), 0.2f);
    EXPECT_TRUE(s.gm().gameWon);
    EXPECT_EQ(hit.count(), 0);
}

}  // namespace
