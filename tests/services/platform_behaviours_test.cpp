// Analytics start, sign-in, the repeating notification and its switch, sharing and links.
#include <filesystem>

#include <stb/stb_image.h>

#include "data/persistent_keys.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/services/analytics.h"
#include "platform/services/app_services.h"
#include "platform/services/local_notifications.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/analytics_bootstrap.h"
#include "services/android_notifications.h"
#include "services/games_sign_in_manager.h"
#include "services/social_sharing.h"
#include "services_fixture.h"

namespace {

using namespace std::chrono_literals;

// Shared base of the tests below, which drive each behaviour through the local services and then
// read its labels, the log or what the service recorded.
class PlatformBehavioursTest : public ServicesFixture {
protected:
    // The name goes to the object and no wording is set, so any text a test later reads from the
    // label was written by the behaviour under test.
    bb::Text* MakeText(const std::string& name) { return Make(name)->AddComponent<bb::Text>(); }
};

TEST_F(PlatformBehavioursTest, AnalyticsStartsOrSaysWhyNot) {
    Make("Analytics")->AddComponent<AnalyticsBootstrap>();
    Run(2.f / 60.f);
    EXPECT_TRUE(log.Contains("Analytics initialised successfully"));
    EXPECT_TRUE(bb::Analytics::hasDefaultInstance());

    // Cleared so that the lines checked below can come only from the second start.
    log.Clear();
    // The status has to be in place before the second object runs its first frames, because that
    // is when it starts analytics.
    bb::Analytics::SetDependencyStatus(bb::DependencyStatus::UnavailableUpdating);
    Make("Analytics2")->AddComponent<AnalyticsBootstrap>();
    Run(2.f / 60.f);
    EXPECT_TRUE(log.Contains("UnavailableUpdating"));
    EXPECT_TRUE(log.Contains("Analytics failed to initialise"));
}

TEST_F(PlatformBehavioursTest, SignInCancelledThenSignedInAndOut) {
    // The answer is chosen before the component exists, since it signs in by itself on its first
    // frame without a button press.
    bb::Services::Local<bb::LocalSignIn>()->SetAnswer(bb::SignInStatus::Canceled);
    auto* m = Make("SignIn")->AddComponent<GamesSignInManager>();
    m->status = MakeText("Status");
    m->info = MakeText("Info");
    Run(1.f);  // the first frame's sign-in, cancelled by the player
    EXPECT_EQ(m->status->text, "Failed to Authenticate!");
    EXPECT_EQ(m->info->text, "Failed due to Canceled");
    EXPECT_TRUE(log.Contains("Failed to Authenticate due to Canceled"));

    bb::Services::Local<bb::LocalSignIn>()->SetAnswer(bb::SignInStatus::Success);
    // The button tries again on the same component, so the failure texts must be replaced by those
    // of the success.
    m->BasicSignInBtn();
    Run(1.f);
    EXPECT_EQ(m->status->text, "Successfully Authenticated!");
    EXPECT_EQ(m->info->text, "Hello Fern");
    // Both lines must be in the log, with the success reported before the greeting.
    EXPECT_LT(IndexOf("Successfully Authenticated!!"), IndexOf("# Hello Fern"));

    // Signing out takes effect within the call, so the labels and the service are checked without
    // running a frame.
    m->SignOutBtn();
    EXPECT_EQ(m->status->text, "# Signed Out Successfully");
    EXPECT_EQ(m->info->text, "");
    EXPECT_FALSE(bb::Services::SignIn().isAuthenticated());
    EXPECT_TRUE(log.Contains("Signed Out Successfully"));
    // The lines carry colour markup; the log is plain text and reads without it.
    for (const std::string& line : Lines())
        EXPECT_EQ(line.find("color="), std::string::npos) << line;
}

// Runs on a wall clock set by hand, so fire times can be compared exactly and hours pass without
// waiting.
class NotificationsTest : public PlatformBehavioursTest {
protected:
    // Any fixed moment would do, because all expected times are written as offsets from it.
    const bb::WallTime start = bb::WallTime(std::chrono::hours(24 * 20000));
    void SetUp() override {
        PlatformBehavioursTest::SetUp();
        bb::WallClock::Set(start);
    }
    // Plays one opening of the screen: a new component with its own two labels, then one frame in
    // which it reads the saved switch and schedules. The labels are attached before that frame
    // because the component writes to them.
    AndroidNotifications* Visit() {
        auto* n = Make("Notifications")->AddComponent<AndroidNotifications>();
        n->text = MakeText("Off");
        n->text2 = MakeText("On");
        Run(1.f / 60.f);
        return n;
    }
    // Returns a copy, so a list kept in a variable does not follow later changes; the tests ask
    // again after each toggle.
    std::vector<bb::PendingNotification> Pending() {
        return bb::Services::Notifications().Pending();
    }
};

TEST_F(NotificationsTest, FirstLaunchSchedulesAndTheSwitchTogglesIt) {
    AndroidNotifications* n = Visit();
    EXPECT_TRUE(n->_notify);
    EXPECT_TRUE(n->text2->gameObject()->activeSelf());
    EXPECT_FALSE(n->text->gameObject()->activeSelf());
    EXPECT_EQ(n->text->text, "Off");
    EXPECT_EQ(n->text2->text, "On");
    auto pending = Pending();
    // Fatal on failure, because the lines below index the first element.
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].notification.fireTime, start + 6h);
    EXPECT_EQ(pending[0].notification.repeatInterval, std::chrono::seconds(6h));
    EXPECT_EQ(pending[0].notification.title, "Brambleby is Calling");
    EXPECT_EQ(pending[0].channel, "androidNotifications01");

    n->toggleNotifications();
    // The switch is also saved, so a later visit finds it off.
    EXPECT_EQ(keys::Read(keys::isNotify), 0);
    EXPECT_TRUE(Pending().empty());
    EXPECT_TRUE(n->text->gameObject()->activeSelf());
    EXPECT_FALSE(n->text2->gameObject()->activeSelf());

    // Moving the clock tells a new schedule from a restored one: switching on again must give 6 h
    // 10 min after the start and not the old 6 h.
    bb::WallClock::Advance(10min);
    n->toggleNotifications();
    EXPECT_EQ(keys::Read(keys::isNotify), 1);
    ASSERT_EQ(Pending().size(), 1u);
    EXPECT_EQ(Pending()[0].notification.fireTime, start + 10min + 6h);
    EXPECT_TRUE(n->text2->gameObject()->activeSelf());
}

// The second visit replaces the notification of the first. An hour passes between them, so the one
// left is due at 1 h + 6 h = 7 h; keeping the old one would give 6 h, and adding to it would leave
// two.
TEST_F(NotificationsTest, TwoVisitsAnHourApartLeaveOneDueSixHoursAfterTheSecond) {
    Visit();
    bb::WallClock::Advance(1h);
    Visit();
    auto pending = Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].notification.fireTime, start + 7h);

    // Switched off, a later visit schedules nothing.
    keys::Write(keys::isNotify, 0);
    // Writing the key directly does not go through the toggle, so the notification from the second
    // visit is removed by hand. An entry found below could then only come from the third visit.
    bb::Services::Notifications().CancelAll();
    AndroidNotifications* off = Visit();
    EXPECT_FALSE(off->_notify);
    EXPECT_TRUE(Pending().empty());
}

TEST_F(NotificationsTest, DueNotificationIsDeliveredAndMovesOnByItsInterval) {
    Visit();
    auto* local = bb::Services::Local<bb::LocalNotifications>();
    std::vector<std::string> shown;
    // Records the text in place of showing it and returns true to report the delivery as done.
    local->SetDeliverer([&](const std::string&, const bb::Notification& n) {
        shown.push_back(n.text);
        return true;
    });
    bb::WallClock::Advance(13h);  // two deliveries missed while closed collapse into one
    Run(1.1f);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Mother Hen is asleep collect the eggs now!");
    ASSERT_EQ(Pending().size(), 1u);
    // The deliveries due at 6 h and 12 h are past, so the next one keeps to the 6 h grid at 18 h;
    // counting from the moment of delivery would give about 19 h.
    EXPECT_EQ(Pending()[0].notification.fireTime, start + 18h);

    // No desktop notification service: a clear line, the schedule goes on.
    local->SetDeliverer(&bb::LocalNotifications::DeliverToDesktop);
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv
    // changes the variable.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", "/nonexistent", 1);
    // The clock now stands at 19 h, past the notification due at 18 h.
    bb::WallClock::Advance(6h);
    // Called directly, so the delivery happens while PATH is replaced and PATH can be restored
    // right after it.
    local->DeliverDue();
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(log.Contains("no desktop notification service"));
    // Moves from 18 h to 24 h although nothing could be shown: a failed delivery is not tried
    // again at its old time.
    EXPECT_EQ(Pending()[0].notification.fireTime, start + 24h);
}

// Adds a renderer, for the screenshots, and a cache directory of its own to the runtime.
class ShareTest : public PlatformBehavioursTest {
protected:
    std::filesystem::path cache;
    bb::RenderSystem render;
    void SetUp() override {
        PlatformBehavioursTest::SetUp();
        // The process id keeps test programs running at the same time from writing to the same
        // picture.
        cache = std::filesystem::temp_directory_path() / ("bb_share_" + std::to_string(::getpid()));
        bb::AppServices::SetTemporaryCachePath(cache.string());
        rt.AddSystem(&render);
    }
    void TearDown() override {
        // The renderer is a member of this class and is destroyed before the base fixture, so the
        // runtime must let go of it first.
        rt.RemoveSystem(&render);
        bb::AppServices::SetTemporaryCachePath("");
        // Does nothing if no test created the directory, so this also works after an early
        // failure.
        std::filesystem::remove_all(cache);
        PlatformBehavioursTest::TearDown();
    }
};

TEST_F(ShareTest, CaptureShareWritesAScreenSizedPngAndReports) {
    // Set before the share, because the size of the picture is compared with it.
    bb::Screen::SetSize(1080, 1920);
    auto* share = Make("Share")->AddComponent<SocialSharing>();
    // Selects the share that captures the current screen; the next test leaves it unset and gets
    // the picture share with its other text.
    share->isTestScreenShot = true;
    share->ShareBtn();
    Run(3.f / 60.f);
    const std::string file = (cache / "shared img.png").string();
    int w = 0, h = 0, n = 0;
    // Reads just the header of the file, which is enough to show that it exists, is an image and
    // has the right size.
    ASSERT_TRUE(stbi_info(file.c_str(), &w, &h, &n)) << file;
    EXPECT_EQ(w, 1080);
    EXPECT_EQ(h, 1920);
    auto& requests = bb::Services::Local<bb::LocalShareSheet>()->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].files, std::vector<std::string>{file});
    EXPECT_EQ(requests[0].subject, "Quillwort Games");
    EXPECT_EQ(requests[0].text, "Join the Fun, Get the game from here!");
    EXPECT_EQ(requests[0].url, "https://maker.example/brambleby");
    EXPECT_TRUE(log.Contains("Share result: Shared, selected app: log"));
}

TEST_F(ShareTest, PictureShareWithAMissingPictureStillShares) {
    bb::Screen::SetSize(540, 960);
    bb::GameObject* canvas = Make("Canvas");
    canvas->AddComponent<bb::Canvas>();
    bb::GameObject* shot = rt.scenes().activeScene().CreateGameObject("Shot", canvas->transform());
    shot->AddComponent<bb::RectTransform>()->Stretch();
    auto* image = shot->AddComponent<bb::Image>();
    // Hidden at first, so the check after ShareBtn shows that the share itself brings the picture
    // up.
    shot->SetActive(false);
    auto* share = Make("Share")->AddComponent<SocialSharing>();
    share->screenshot_image = image;
    share->ShareBtn();  // no content database here: the picture is missing
    EXPECT_TRUE(shot->activeSelf());
    // Enough frames for the picture to be drawn, captured and hidden again.
    Run(4.f / 60.f);
    EXPECT_FALSE(shot->activeSelf());
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info((cache / "shared img.png").string().c_str(), &w, &h, &n));
    EXPECT_EQ(w, 540);
    auto& requests = bb::Services::Local<bb::LocalShareSheet>()->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].text, "Get our fan Games here: https://maker.example/games");
}

TEST_F(PlatformBehavioursTest, LinksOpenForThePlatformAndOnlyOverHttp) {
    std::vector<std::string> opened;
    // The launcher records the address and opens nothing. It refers to a local variable, so it has
    // to be taken out again before the test returns.
    bb::AppServices::SetUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    auto* visit = Make("Visit")->AddComponent<VisitURLByPlatform>();
    // Two records match Android: the first one is opened and the second is ignored.
    visit->_visitUrlByPlatforms = {{"iPhone", "https://store.example/ios"},
                                   {"Android", "https://store.example/android"},
                                   {"Android", "https://store.example/second"}};
    bb::AppServices::SetPlatform("Android");
    visit->Go();
    bb::AppServices::SetPlatform("Web");
    visit->Go();  // no record: nothing opens
    auto* icons = Make("Icons")->AddComponent<SocialIcons>();
    icons->OpenUrl("javascript:alert(1)");
    // Plain http is accepted, so the refusal above comes from the scheme.
    icons->OpenUrl("http://maker.example/page");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/android",
                                                "http://maker.example/page"}));
    EXPECT_TRUE(log.Contains("refused 'javascript:alert(1)'"));
    // The platform and the launcher are set through static calls and would otherwise carry over
    // into later tests.
    bb::AppServices::SetPlatform("");
    bb::AppServices::SetUrlLauncher({});
}

}  // namespace
