// The forced-ad schedule: the decision rule on the stored counter, its first frame, and the
// remote-configuration chain that tunes it.
#include <filesystem>
#include <fstream>
#include <set>

#include "data/persistent_keys.h"
#include "services/forced_ads_behaviour.h"
#include "services_fixture.h"

namespace {

// All schedules of a test add to the one counter shown, so tests compare it before and after a
// check or set it back to zero.
class ForcedAdsTest : public ServicesFixture {
protected:
    int shown = 0;

    // Neither check nor fetch happens until the test asks for it or runs a frame. Tests can
    // therefore still change the numbers on the returned behaviour before its first frame.
    ForcedAdsBehaviour* Schedule(bool remote = false, bool checkOnStart = false) {
        bb::GameObject* go = Make("ForcedAds");
        auto* b = go->AddComponent<ForcedAdsBehaviour>();
        b->useRemoteConfig = remote;
        b->checkOnStart = checkOnStart;
        b->OnShowAd.AddListener([this] { ++shown; });
        return b;
    }
    // Whether a check at counter n shows an ad.
    bool ShowsAt(ForcedAdsBehaviour& b, int n) {
        // Sets the stored counter and checks without incrementing, so the decision is made for
        // exactly n.
        ForcedAdsBehaviour::SetL(n);
        const int before = shown;
        b._CheckBehavoiur(false);
        return shown > before;
    }
    std::filesystem::path WriteConfig(const std::string& json) {
        // The process id keeps test processes that run side by side from overwriting each other's
        // file. Within one process the name is always the same, and the caller removes the file.
        const auto path = std::filesystem::temp_directory_path() /
                          ("bb_remote_" + std::to_string(::getpid()) + ".json");
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is returned.
        std::ofstream(path) << json;
        return path;
    }
};

TEST_F(ForcedAdsTest, RegisteredDefaultsGiveTheBandTable) {
    ForcedAdsBehaviour* b = Schedule();
    b->startLevel = 5, b->range = 10, b->adFrequnecy = 5, b->showProbability = 100;
    // Band 5 (55–64) is the probability band; at p 100 every draw below 1 shows.
    const std::set<int> expected = {5,  10, 15, 19, 23, 25, 28, 31, 34, 35, 37, 39, 41, 43,
                                    45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58,
                                    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72,
                                    73, 74, 75, 77, 79, 81, 83, 85, 88, 91, 94};
    for (int n = 0; n <= 94; ++n)
        EXPECT_EQ(ShowsAt(*b, n), expected.count(n) > 0) << "counter " << n;

    // In the probability band the chance decides: p 0 never shows, 70 shows on some checks.
    b->showProbability = 0;
    for (int n = 55; n <= 64; ++n) EXPECT_FALSE(ShowsAt(*b, n)) << "p 0, counter " << n;
    b->showProbability = 70;
    int shows = 0;
    // About 140 of 200 checks should show an ad, with a standard deviation near 6.5. The limits of
    // 110 and 170 are more than four deviations away, so chance hardly ever fails the test.
    for (int i = 0; i < 200; ++i) shows += ShowsAt(*b, 60) ? 1 : 0;
    EXPECT_GT(shows, 110);
    EXPECT_LT(shows, 170);
}

TEST_F(ForcedAdsTest, FirstFrameChecksTheStoredCounter) {
    struct Case {
        int stored;
        bool ad;
    };
    // Counter 8 is 3 past the start level, a multiple of the frequency 3, so it shows an ad.
    // Counter 9 is 4 past it and does not.
    for (Case c : {Case{9, false}, Case{8, true}}) {  // s 5, r 10, f 3: k 4 and k 3
        shown = 0;
        ForcedAdsBehaviour::SetL(c.stored);
        ForcedAdsBehaviour* b = Schedule(false, true);
        // Set before the first frame, because that is when the check runs. The schedule from the
        // previous round has already had its first frame and does not check again.
        b->startLevel = 5, b->range = 10, b->adFrequnecy = 3;
        Run(1.f / 60.f);
        EXPECT_EQ(shown, c.ad ? 1 : 0) << "counter " << c.stored;
        // A check at the start leaves the stored counter alone unless increaseOnCheck is set.
        EXPECT_EQ(ForcedAdsBehaviour::L(), c.stored);
    }
    // With increaseOnCheck the first frame counts before it checks (8 → 9: no ad).
    shown = 0;
    ForcedAdsBehaviour::SetL(8);
    ForcedAdsBehaviour* b = Schedule(false, true);
    b->adFrequnecy = 3;
    b->increaseOnCheck = true;
    Run(1.f / 60.f);
    EXPECT_EQ(ForcedAdsBehaviour::L(), 9);
    EXPECT_EQ(shown, 0);
}

TEST_F(ForcedAdsTest, CheckWithIncrementStoresTheCounterEvenWithoutAnAd) {
    ForcedAdsBehaviour* b = Schedule();
    b->adFrequnecy = 3;
    ForcedAdsBehaviour::SetL(8);
    b->_CheckBehavoiur(true);  // 9: no ad
    EXPECT_EQ(shown, 0);
    // Reads the store by its key instead of through L(), which shows that the new value was really
    // saved under that name.
    EXPECT_EQ(store.Get().GetInt("ForcedsAdsBhv_L"), 9);
    b->Increment();
    EXPECT_EQ(ForcedAdsBehaviour::L(), 10);
}

// The range is what the counter is divided into, so zero allows no decision. The increment comes
// before the refusal, which is why the counter still goes from 20 to 21.
TEST_F(ForcedAdsTest, ARangeOfZeroRefusesTheCheck) {
    ForcedAdsBehaviour* b = Schedule();
    b->range = 0;
    ForcedAdsBehaviour::SetL(20);
    b->_CheckBehavoiur(true);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(ForcedAdsBehaviour::L(), 21);
    EXPECT_TRUE(log.Contains("LevelRange is 0"));
}

TEST_F(ForcedAdsTest, SuccessfulFetchLogsValuesThenActivatesForTheNextRun) {
    const auto file = WriteConfig(
        R"({"values": {"AdFrequency": 3, "LevelRange": 8, "StartingLevel": 2, "ShowProbaility": 40}})");
    bb::ServiceSettings s = Settings();
    s.remoteConfig.file = file.string();
    // The settings must be installed before the schedule is created, since its fetch goes to the
    // service installed here.
    Install(s);
    ForcedAdsBehaviour* b = Schedule(true);
    Run(1.f);
    EXPECT_EQ(b->dependencyStatus, bb::DependencyStatus::Available);
    EXPECT_TRUE(b->isRemoteConfigReady);
    const int ready = IndexOf("RemoteConfig configured and ready!");
    const int fetching = IndexOf("Fetching data...");
    const int first = IndexOf("AdFrequency: ");
    const int done = IndexOf("Fetch completed successfully!");
    const int loaded = IndexOf("Remote data loaded and ready (last fetch time ");
    // IndexOf gives -1 for a line that is not there. Requiring the first line to exist makes the
    // chain of comparisons below prove that the others exist too.
    ASSERT_GE(ready, 0);
    EXPECT_LT(ready, fetching);
    EXPECT_LT(fetching, first);
    const auto lines = Lines();
    // Read before activation: the registered defaults (no default for the misspelt key).
    EXPECT_EQ(lines[first], "AdFrequency: 5");
    EXPECT_EQ(lines[first + 1], "LevelRange: 10");
    EXPECT_EQ(lines[first + 2], "StartingLevel: 5");
    EXPECT_EQ(lines[first + 3], "ShowProbaility: 0");
    EXPECT_EQ(first + 4, done);
    EXPECT_LT(done, loaded);
    EXPECT_EQ(b->adFrequnecy, 5);

    // The next run reads what was activated.
    ForcedAdsBehaviour* next = Schedule(true);
    Run(1.f);
    EXPECT_EQ(next->adFrequnecy, 3);
    EXPECT_EQ(next->range, 8);
    EXPECT_EQ(next->startLevel, 2);
    EXPECT_FLOAT_EQ(next->showProbability, 40.f);
    std::filesystem::remove(file);
}

// Each case lists the log lines in the order they must appear. Cancelled, failed and throttled
// fetches put the default numbers in place. A pending one counts as completed, so no fallback is
// checked for it.
TEST_F(ForcedAdsTest, FailedFetchesFallBackAndSayWhy) {
    struct Case {
        bb::FetchOutcome outcome;
        std::vector<std::string> lines;
        bool fallback;
    };
    const Case cases[] = {
        {bb::FetchOutcome::Cancel, {"Fetch canceled."}, true},
        {bb::FetchOutcome::Error,
         {"Fetch encountered an error.", "Fetch failed for unknown reason"},
         true},
        {bb::FetchOutcome::Throttle,
         {"Fetch encountered an error.", "Fetch throttled until "},
         true},
        {bb::FetchOutcome::Pending,
         {"Fetch completed successfully!", "Latest Fetch call still pending."},
         false},
    };
    for (const Case& c : cases) {
        Install(Settings());
        // Has to follow Install, which sets up the service that this outcome is meant for.
        bb::Services::Local<bb::LocalRemoteConfig>()->SetFetchOutcome(c.outcome);
        // Two cases share the line "Fetch encountered an error.", so an old log could satisfy a
        // later case.
        log.Clear();
        ForcedAdsBehaviour* b = Schedule(true);
        // All four differ from the defaults, so a fallback that leaves one of them out is noticed.
        b->startLevel = 1, b->range = 3, b->adFrequnecy = 2, b->showProbability = 10;
        Run(1.f);
        int last = -1;
        for (const std::string& line : c.lines) {
            const int at = IndexOf(line);
            // A missing line gives -1, which is never greater than last, so this checks both
            // presence and order.
            EXPECT_GT(at, last) << line;
            last = at;
        }
        EXPECT_EQ(IndexOf("Remote data loaded"), -1);
        if (c.fallback) {
            EXPECT_EQ(b->startLevel, 5);
            EXPECT_EQ(b->range, 10);
            EXPECT_EQ(b->adFrequnecy, 5);
            // The fallback gives a probability of 70, unlike a read of the remote key, which has
            // no default and gives 0.
            EXPECT_FLOAT_EQ(b->showProbability, 70.f);
        }
    }
}

// 4294967301 is 2^32 + 5, so cutting it to 32 bits would give a plausible 5. The behaviour starts
// with 4 to tell a refusal from such a cut. LevelRange is still taken: one refused value does not
// stop the others.
TEST_F(ForcedAdsTest, RemoteValuesBeyond32BitsAreRefused) {
    const auto file = WriteConfig(R"({"values": {"AdFrequency": 4294967301, "LevelRange": 6}})");
    bb::ServiceSettings s = Settings();
    s.remoteConfig.file = file.string();
    Install(s);
    Schedule(true);
    Run(1.f);  // activates the values
    ForcedAdsBehaviour* b = Schedule(true);
    b->adFrequnecy = 4;
    Run(1.f);
    EXPECT_TRUE(log.Contains("AdFrequency: 4294967301"));
    EXPECT_TRUE(log.Contains("does not fit 32 bits"));
    EXPECT_EQ(b->adFrequnecy, 4);
    EXPECT_EQ(b->range, 6);
    std::filesystem::remove(file);
}

TEST_F(ForcedAdsTest, UnavailableServiceKeepsTheDesignerNumbers) {
    // Set before the schedule exists, so its first look at the service already finds it missing.
    bb::Services::Local<bb::LocalRemoteConfig>()->SetDependencyStatus(
        bb::DependencyStatus::UnavailableMissing);
    ForcedAdsBehaviour* b = Schedule(true);
    b->adFrequnecy = 4;
    Run(1.f);
    EXPECT_EQ(b->dependencyStatus, bb::DependencyStatus::UnavailableMissing);
    EXPECT_FALSE(b->isRemoteConfigReady);
    // Without the service there is no fetch and so no fallback either: the 4 stays, where a failed
    // fetch would have put 5.
    EXPECT_EQ(b->adFrequnecy, 4);
    EXPECT_TRUE(log.Contains("UnavailableMissing"));
    EXPECT_EQ(IndexOf("Fetching data..."), -1);
}

}  // namespace
