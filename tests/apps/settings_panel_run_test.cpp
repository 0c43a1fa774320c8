// The main menu's settings panel as a player uses it, on a store file: the reminders switch
// lands its key and the notification schedule together, at once and without a store error; Reset
// asks first, then leaves the game as on a first launch.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/brambleby/game_session.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "platform/services/local_notifications.h"
#include "platform/services/services.h"
#include "platform/services/wall_clock.h"
#include "platform/store/key_value_store.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr const char* kSwitch = "Canvas/SettingsPanel/Card/NotifyRow/Switch";
// The track's colours in the shipped menu.
const bb::Color kOnTrack = *bb::ParseColor("#8BD46BFF");
const bb::Color kOffTrack = *bb::ParseColor("#B5B0A8FF");

class SettingsPanelRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "bb-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        bb::WallClock::Set(start_);
    }
    void TearDown() override {
        bb::WallClock::Set(std::nullopt);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::unique_ptr<GameSession> OpenMenu() {
        SessionOptions so;
        so.contentDir = fs::path(BB_SOURCE_DIR) / "content";
        so.dataDir = dir_.string();
        auto session = std::make_unique<GameSession>(so);
        EXPECT_TRUE(session->Open().ok());
        EXPECT_TRUE(session->runtime().scenes().LoadScene("MainLevel"));
        session->runtime().Tick(kFrame);
        return session;
    }
    static void Load(GameSession& session, const std::string& scene) {
        EXPECT_TRUE(session.runtime().scenes().LoadScene(scene)) << scene;
        session.runtime().Tick(kFrame);
    }
    static std::string TextOf(const std::string& path) {
        bb::GameObject* go = Find(path);
        bb::Text* t = go ? go->GetComponent<bb::Text>() : nullptr;
        return t ? t->text : "<none at " + path + ">";
    }
    static bb::GameObject* Find(const std::string& path) {
        const size_t slash = path.find('/');
        bb::GameObject* go = bb::FindGameObject(path.substr(0, slash));
        if (go && slash != std::string::npos) {
            bb::Transform* t = go->transform()->Find(path.substr(slash + 1));
            go = t ? t->gameObject() : nullptr;
        }
        return go;
    }
    static bool Click(const std::string& path) {
        bb::GameObject* go = Find(path);
        bb::Button* b = go ? go->GetComponent<bb::Button>() : nullptr;
        return b && b->Click();
    }
    // The colour of the switch's track, as drawn.
    static bb::Color TrackColour() {
        bb::GameObject* go = Find(kSwitch);
        bb::Image* track = go ? go->GetComponent<bb::Image>() : nullptr;
        return track ? track->color : bb::Color{};
    }
    static bool Shown(const std::string& path) {
        bb::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    // What the store file holds once the game has closed it: isNotify and the pending rows.
    std::pair<int, bb::StoreRows> FileHolds() const {
        auto store = bb::KeyValueStore::OpenFile(bb::StorePathIn(dir_.string()));
        return {store->GetInt("isNotify", -1), store->Rows(bb::LocalNotifications::kTable)};
    }

    const bb::WallTime start_ = bb::WallTime(std::chrono::hours(24 * 20000));
    fs::path dir_;
};

TEST_F(SettingsPanelRun, TheRemindersSwitchLandsItsKeyAndTheScheduleTogether) {
    {
        auto session = OpenMenu();
        bb::LogCapture log;
        ASSERT_TRUE(Click("Canvas/SettingsButton"));
        session->runtime().Tick(kFrame);
        ASSERT_TRUE(Click(kSwitch));
        // The same frame: the switch says Off and the schedule is empty.
        EXPECT_TRUE(Shown(std::string(kSwitch) + "/OffLabel"));
        EXPECT_FALSE(Shown(std::string(kSwitch) + "/OnLabel"));
        EXPECT_EQ(TrackColour(), kOffTrack) << "an off switch looks off";
        EXPECT_TRUE(bb::Services::Notifications().Pending().empty());
        for (const bb::LogLine& line : log.Lines())
            EXPECT_LT(line.level, bb::LogLevel::Warning) << line.text;
    }
    auto [notify, rows] = FileHolds();
    EXPECT_EQ(notify, 0);
    EXPECT_TRUE(rows.empty()) << rows.size() << " pending in the file with the switch off";

    bb::WallClock::Set(start_ + std::chrono::hours(1));
    {
        auto session = OpenMenu();
        EXPECT_TRUE(bb::Services::Notifications().Pending().empty()) << "off: nothing scheduled";
        bb::LogCapture log;
        ASSERT_TRUE(Click("Canvas/SettingsButton"));
        // The knob slides to the off side as the panel opens.
        for (int frame = 0; frame < 15; ++frame) session->runtime().Tick(kFrame);
        EXPECT_EQ(TrackColour(), kOffTrack) << "still off on the next visit";
        ASSERT_TRUE(Click(kSwitch));
        EXPECT_TRUE(Shown(std::string(kSwitch) + "/OnLabel"));
        EXPECT_EQ(TrackColour(), kOnTrack);
        for (const bb::LogLine& line : log.Lines())
            EXPECT_LT(line.level, bb::LogLevel::Warning) << line.text;
    }
    std::tie(notify, rows) = FileHolds();
    EXPECT_EQ(notify, 1);
    ASSERT_EQ(rows.size(), 1u) << "switched back on: one repeating reminder";
    {
        auto session = OpenMenu();  // the next visit reads it back, due six hours after the press
        const auto pending = bb::Services::Notifications().Pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0].notification.fireTime, start_ + std::chrono::hours(7));
    }
}

TEST_F(SettingsPanelRun, ResetAsksThenEveryScreenShowsAFirstLaunch) {
    auto session = OpenMenu();
    bb::KeyValueStore& store = session->store();
    store.SetInt("currency", 100000);
    Load(*session, "ShopScene");
    for (int press = 0; press < 6; ++press) {
        ASSERT_TRUE(Click("Canvas/RowSpeed/BuyButton"));
        session->runtime().Tick(kFrame);
    }
    ASSERT_FLOAT_EQ(store.GetFloat("SpeedBoost"), 8.f);

    Load(*session, "MainLevel");
    ASSERT_TRUE(Click("Canvas/SettingsButton"));
    ASSERT_TRUE(Click("Canvas/SettingsPanel/Card/ResetButton"));
    EXPECT_TRUE(Shown("Canvas/ResetPanel"));
    EXPECT_EQ(TextOf("Canvas/ResetPanel/Card/Question"), "Reset progress?");
    EXPECT_FLOAT_EQ(store.GetFloat("SpeedBoost"), 8.f) << "nothing erased before the answer";
    ASSERT_TRUE(Click("Canvas/ResetPanel/Card/CancelButton"));
    EXPECT_FALSE(Shown("Canvas/ResetPanel"));
    EXPECT_EQ(store.GetInt("currency"), 100000 - 6300);

    ASSERT_TRUE(Click("Canvas/SettingsPanel/Card/ResetButton"));
    ASSERT_TRUE(Click("Canvas/ResetPanel/Card/ResetButton"));
    session->runtime().Tick(kFrame);  // the menu starts again, as on a first launch
    session->runtime().Tick(kFrame);
    EXPECT_FALSE(Shown("Canvas/ResetPanel"));
    EXPECT_FALSE(Shown("Canvas/SettingsPanel"));
    EXPECT_EQ(TextOf("Canvas/Coins/Amount"), "0");
    EXPECT_FALSE(store.HasKey("SpeedBoost"));

    Load(*session, "ShopScene");
    EXPECT_EQ(store.GetInt("FirstTime"), 1);
    EXPECT_FLOAT_EQ(store.GetFloat("SpeedBoost"), 5.f) << "the designer's value, seeded again";
    EXPECT_EQ(store.GetInt("SpeedPrice"), 100);
    EXPECT_EQ(store.GetInt("Upgrade 1"), 0);
    EXPECT_EQ(TextOf("Canvas/RowSpeed/BuyButton/Price"), "100");
    EXPECT_EQ(TextOf("Canvas/RowSpeed/Percent"), "+10%");
    EXPECT_EQ(TextOf("Canvas/CoinBadge/CoinText"), "0");
}

// Visits to the menu and the play scene start the services' checks on the one worker thread; a
// due reminder goes to a desktop notification service that takes its time (and fails), and no
// frame waits for it: the failure is logged once it has answered.
TEST_F(SettingsPanelRun, ServiceWorkHoldsNoFrameAndLeavesNoThreadBehind) {
    const fs::path bin = dir_ / "bin";
    fs::create_directories(bin);
    {
        std::ofstream script(bin / "notify-send");
        script << "#!/bin/sh\nsleep 1\nexit 3\n";
    }
    fs::permissions(bin / "notify-send", fs::perms::owner_all);
    const std::string path = getenv("PATH") ? getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);

    auto session = OpenMenu();  // a first launch schedules the reminder, six hours on
    for (int visit = 0; visit < 4; ++visit) {
        Load(*session, visit % 2 ? "MainLevel" : "BuildScene");
        session->runtime().Tick(kFrame);
    }
    EXPECT_LE(bb::Worker::ThreadCount(), 1) << "the checks share one worker thread";

    bb::LogCapture log;
    bb::WallClock::Set(start_ + std::chrono::hours(7));
    double slowest = 0.0;
    const auto began = std::chrono::steady_clock::now();
    while (!log.Contains("did not answer") &&
           std::chrono::steady_clock::now() - began < std::chrono::seconds(10)) {
        const auto t0 = std::chrono::steady_clock::now();
        session->runtime().Tick(kFrame);
        slowest = std::max(
            slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(
        log.Contains("Notifications: the desktop notification service did not answer; "
                     "'Brambleby is Calling' not shown"));
    EXPECT_LT(slowest, 0.5) << "a frame waited for the notification service";
}

}  // namespace
