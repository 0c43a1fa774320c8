// The level's life through the real play scene: stars, chick records, score, coins, progress.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "data/currency_so.h"
#include "frontend/dev_mode.h"
#include "platform/core/log.h"
#include "platform/input/input_system.h"
#include "platform/store/store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/channel_counter.h"
#include "support/kill_points.h"
#include "support/play_scene.h"

namespace {

// Plays out wins, losses, coin spending and the start of play in a real play scene, then checks
// the store, the purse and the win panel. A test usually builds a PlayScene for a level index,
// with a lambda that seeds stored keys where needed, sets the eggs and chicks left on the game
// manager and calls PlayerWin or PlayerLose directly. What was collected is the level's count
// minus what is left, so those numbers must stand before the call.
TEST(GameManagerTest, WinStarsFollowChicksAndEggsLeftAndKeepTheBest) {
    struct Case {
        int chicksLeft, eggsLeft, storedBest;
        int panelStars, keptStars;
    };
    // No chicks and no eggs left gives three stars, chicks home with eggs left two, both left one.
    // The last case earns one star against a stored three, so the store keeps 3 while the panel
    // lights 1.
    for (Case c :
         {Case{2, 3, 0, 1, 1}, Case{0, 3, 0, 2, 2}, Case{0, 0, 0, 3, 3}, Case{2, 3, 3, 1, 3}}) {
        PlayScene s(1, [&] { keys::Write(keys::Stars, 1, c.storedBest); });
        s.gm().totalChicksLeft = c.chicksLeft;
        s.gm().totalEggsLeft = c.eggsLeft;
        s.gm().PlayerWin();
        EXPECT_EQ(s.level().totalStars, c.keptStars) << c.chicksLeft << "/" << c.eggsLeft;
        EXPECT_EQ(keys::Read(keys::Stars, 1), c.keptStars);
        int lit = 0;
        for (auto& star : s.gm().Stars)
            if (star->GetComponent<bb::Image>()->sprite == s.gm().yellowStar)
                ++lit;
        EXPECT_EQ(lit, c.panelStars) << "the panel shows this attempt's stars";
    }
}

TEST(GameManagerTest, ChickBestAndScoreExample) {
    {
        PlayScene s(1, [] { keys::Write(keys::Chicks, 1, 9); });
        // With the full count left this attempt picked 0, so the stored 9 is used for the total
        // and the bonus: 9 chicks at 4 points are 36.
        s.gm().totalChicksLeft = s.level().chickCount;  // none caught this time
        s.gm().PlayerWin();
        EXPECT_EQ(s.gm().totalChicksPicked, 9);
        EXPECT_EQ(keys::Read(keys::Chicks, 1), 9);
        EXPECT_EQ(s.gm().bonusValueChicks, 36);
    }
    {
        // 7 eggs and 3 chicks collected, a timer bonus of 12.6.
        PlayScene s(0);
        s.level().eggCount = 9;
        s.level().chickCount = 3;
        s.gm().totalEggsLeft = 2;
        s.gm().totalChicksLeft = 0;
        s.timer().bonusTime = 12.6f;
        s.timer().timeUsed = 20.4f;
        const int before = s.gm().playerCoins->playerCurrency;
        s.gm().PlayerWin();
        EXPECT_EQ(s.gm().bonusValueEggs, 14);
        EXPECT_EQ(s.gm().bonusValueChicks, 12);
        // 7 eggs at 2 and 3 chicks at 4 make 14 + 12 = 26; the remaining 33 equals 12.6 + 20.4,
        // the timer's bonus and used time.
        EXPECT_EQ(s.gm().finalScore, 59);
        EXPECT_EQ(s.gm().playerCoins->playerCurrency - before, 14);
        EXPECT_EQ(s.gm().finalScoreText->text, "59");
        EXPECT_EQ(s.gm().timeLeft->text, "20 s");
        EXPECT_EQ(s.gm().bonusTime->text, "13");
        EXPECT_EQ(s.gm().totalChicks->text, "3/3");
    }
}

TEST(GameManagerTest, ProgressKeys) {
    {
        // The last level raises the completion channel and leaves progress alone.
        PlayScene s(15, [] { keys::Write(keys::HighestLevelID, 1); });
        // Pins level 15 as the last of the list; in a longer list this would be an ordinary win
        // and the checks below would not test completion.
        ASSERT_EQ(s.gm().currentLevelId, static_cast<int>(s.gm().gameLevel.size()) - 1);
        ChannelCounter win(s.gm().OnGameWin), complete(s.gm().OnGameComplete);
        s.gm().PlayerWin();
        EXPECT_EQ(win.count(), 1);
        EXPECT_EQ(complete.count(), 1);
        EXPECT_EQ(keys::Read(keys::CurrentLevelID), 15);
        EXPECT_EQ(keys::Read(keys::HighestLevelID), 1);
    }
    {
        // Level 1 won with the highest at 5 moves the current level on and keeps the highest.
        PlayScene s(1, [] { keys::Write(keys::HighestLevelID, 5); });
        s.gm().PlayerWin();
        EXPECT_EQ(keys::Read(keys::CurrentLevelID), 2);
        // The highest level is kept as a maximum: winning level 1 would give 2, which does not
        // replace 5.
        EXPECT_EQ(keys::Read(keys::HighestLevelID), 5);
    }
    {
        PlayScene s(0);
        s.gm().PlayerWin();
        EXPECT_EQ(keys::Read(keys::CurrentLevelID), 1);
        EXPECT_EQ(keys::Read(keys::HighestLevelID), 1);
    }
}

TEST(GameManagerTest, SecondPortalEntryPaysNothingMore) {
    PlayScene s(0);
    s.gm().totalEggsLeft = s.level().eggCount - 4;
    ChannelCounter win(s.gm().OnGameWin);
    s.gm().PlayerWin();
    const int coins = s.gm().playerCoins->playerCurrency;
    // The first win stored 1 here. Putting 0 back makes a second progress write visible, as it
    // would change the value again.
    keys::Write(keys::CurrentLevelID, 0);
    s.gm().PlayerWin();
    EXPECT_EQ(win.count(), 2);
    EXPECT_EQ(s.gm().playerCoins->playerCurrency, coins);
    EXPECT_EQ(keys::Read(keys::CurrentLevelID), 0) << "no further progress stored";
}

TEST(GameManagerTest, AProcessKilledDuringAWinLeavesTheStoreBeforeOrAfterTheWholeWin) {
    TempStoreFile file;
    {
        auto seed = bb::KeyValueStore::OpenFile(file.path());
        seed->SetInt("CurrentLevelID", 1);
        seed->SetInt("HighestLevelID", 1);
        seed->SetInt("currency", 10);
    }
    const std::string before = file.Text();
    PlayScene s(1);
    // Three eggs at 2 coins take the purse from 10 to 16. With both chicks home but eggs left, the
    // win stores 2 stars and moves both level keys to 2.
    s.gm().totalEggsLeft = s.level().eggCount - 3;
    s.gm().totalChicksLeft = 0;
    s.gm().playerCoins->playerCurrency = 10;  // as the scene reads it from that store
    const KillPointRuns runs = RunWithKillPoints(file, [&] { s.gm().PlayerWin(); });
    // The play scene's forced-ad schedule counts the level end too.
    EXPECT_EQ(
        runs.after,
        "Chicks 1=2 CurrentLevelID=2 ForcedsAdsBhv_L=1 HighestLevelID=2 Stars 1=2 currency=16 ");
    EXPECT_GE(runs.killed.size(), 4u) << "stars, chicks, coins and progress are separate writes";
    // A kill partway through must leave the old text whole; stars stored without their coins, for
    // example, would already differ from it.
    for (const std::string& state : runs.killed) EXPECT_EQ(state, before);
}

TEST(GameManagerTest, ABoundSpendNeverTakesThePurseBelowZero) {
    PlayScene s(0);
    bb::LogCapture log;
    // Adding the difference brings the purse to exactly 10 whatever it held, so 4 leaves 6, 7 is
    // refused and a spend of exactly 6 may empty it.
    s.gm().playerCoins->AddCoins(10 - s.gm().playerCoins->playerCurrency);
    s.gm()._SubtractCoins(4);
    s.gm()._SubtractCoins(7);  // more than is left: refused, the purse as it was
    EXPECT_EQ(s.gm().playerCoins->playerCurrency, 6);
    EXPECT_EQ(keys::Read(keys::currency), 6);
    EXPECT_TRUE(log.Contains("refused to take 7 coins from a purse of 6"));
    s.gm()._SubtractCoins(6);
    EXPECT_EQ(keys::Read(keys::currency), 0);
}

TEST(GameManagerTest, EachLossPaysForEveryEggSoFar) {
    PlayScene s(0);
    bb::LogCapture log;
    const int start = s.gm().playerCoins->playerCurrency;
    s.gm().totalEggsLeft = s.level().eggCount - 4;
    s.gm().PlayerLose();
    EXPECT_EQ(s.gm().playerCoins->playerCurrency - start, 8);
    EXPECT_TRUE(s.gm().gameOver);
    EXPECT_FALSE(s.gm().hasGamestarted);
    EXPECT_TRUE(log.Contains("You have lost"));
    s.gm().StartPlayerRevive();
    EXPECT_TRUE(s.gm().hasGamestarted);
    EXPECT_FALSE(s.gm().gameOver);
    // Six eggs are now collected, and the second loss pays 2 coins for all six, not just the two
    // new ones.
    s.gm().totalEggsLeft -= 2;
    s.gm().PlayerLose();
    EXPECT_EQ(s.gm().playerCoins->playerCurrency - start, 20) << "8, then 12 more";
}

TEST(GameManagerTest, SpaceStartsPlayWithoutTheStartChannelInDevelopmentMode) {
    PlayScene s(0);
    DevMode::enabled = false;
    s.session().input().PressKey(bb::Key::Space);
    s.Tick();
    EXPECT_FALSE(s.gm().hasGamestarted) << "development keys are off without --dev";
    s.session().input().ReleaseKey(bb::Key::Space);
    s.Tick();
    DevMode::enabled = true;
    ChannelCounter started(s.gm().OnGameStart);
    s.session().input().PressKey(bb::Key::Space);
    s.Tick();
    EXPECT_TRUE(s.gm().hasGamestarted);
    EXPECT_EQ(started.count(), 0);
    s.Start();
    EXPECT_EQ(started.count(), 1);
    // The flag is static and outlives the scene, so it is put back for the tests that run later in
    // the same process.
    DevMode::enabled = false;
}

TEST(GameManagerTest, FirstFrameTakesTheBuiltCountsAndShowsThem) {
    PlayScene s(1);
    EXPECT_EQ(s.level().eggCount, 6) << "recounted by the level builder";
    EXPECT_EQ(s.level().chickCount, 2);
    EXPECT_EQ(s.gm().processorMax, 6);
    EXPECT_EQ(s.gm().totalEggsLeft, 6);
    EXPECT_EQ(s.gm().totalChicksLeft, 2);
    // Despite its name this text shows the eggs left, 6, and not the 2 chicks.
    EXPECT_EQ(s.gm().chickCounter->text, "6");
    EXPECT_TRUE(s.gm().useCoop) << "the coop switches the level to coop play";
    EXPECT_EQ(s.gm().instructionText->text, "PUT THE 2 CHICKS BACK IN THE COOP");
}

// The channel is raised per frame and not once per level, so its listeners must bear being called
// repeatedly.
TEST(GameManagerTest, ChicksCompleteIsRaisedEveryFrameWithoutChicks) {
    PlayScene s(0);  // level 0 has no chicks
    ChannelCounter complete(s.gm().ChicksComplete);
    for (int i = 0; i < 5; ++i) s.Tick();
    EXPECT_EQ(complete.count(), 5);
}

TEST(GameManagerTest, StoredLevelOutsideTheListFallsBackToTheFirst) {
    bb::LogCapture log;
    PlayScene s(42);
    EXPECT_EQ(s.gm().currentLevelId, 0);
    EXPECT_TRUE(log.Contains("not in the level list"));
    EXPECT_EQ(s.level().eggCount, 8) << "level 0 was built";
}

}  // namespace
