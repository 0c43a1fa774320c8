// A scripted run of the power-up level in which the frying pan knocks the hen out.
#include <gtest/gtest.h>

#include "apps/brambleby/input_script.h"
#include "creatures/enemy_ai_tutorial.h"
#include "support/channel_counter.h"
#include "support/play_scene.h"

namespace {

TEST(PanRunTest, ThePanKnocksTheHenOutAndTheLevelIsWon) {
    PlayScene s(6);
    auto script = InputScript::Load(std::string(BB_SOURCE_DIR) + "/content/demo/level6.json");
    ASSERT_TRUE(script.ok()) << script.error();
    ChannelCounter equipped(s.player().EquipFryingPan), spent(s.player().DisableFryingPan);
    // The runner's clock: real time summed from 1/60 s frames.
    const double frame = static_cast<double>(1.f / 60.f);
    double now = frame;
    bool knockedOut = false;
    for (int frame = 0; frame < 60 * 90 && !s.gm().gameWon; ++frame) {
        script.value().ApplyDue(now, s.runtime(), s.session().input());
        s.Tick();
        now += frame;
        for (EnemyAiTutorial* hen : bb::FindObjectsOfType<EnemyAiTutorial>())
            knockedOut |= hen->isDisabled;
    }
    EXPECT_EQ(equipped.count(), 1);
    EXPECT_EQ(spent.count(), 1);
    EXPECT_TRUE(knockedOut);
    EXPECT_TRUE(s.gm().gameWon);
}

}  // namespace
