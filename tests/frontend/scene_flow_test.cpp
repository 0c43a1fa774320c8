// Scene flow: the loading screen's timeline, its hand-over and bad indexes, the scene buttons,
// the fader and the keeper across reloads.
#include <gtest/gtest.h>

#include "data/persistent_keys.h"
#include "events/game_event.h"
#include "frontend/scene_flow.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/store/store.h"
#include "platform/ui/image.h"

namespace {

// Drives real scenes through a bb::Runtime in fixed steps of a sixtieth of a second, so elapsed
// time is just a count of frames. Each test registers builders under scene names, asks for a load
// directly or through a button class, then ticks and looks at the active scene, the fader's alpha
// and the captured log. A requested load takes effect during a later tick, so a tick comes between
// the request and any look at the new scene. Objects are built inactive, wired, and activated
// together at the end of the builder.
constexpr float kFrame = 1.f / 60.f;

// A loading screen like the shipped one (fader, gauge channel, three destinations) and three
// empty destination scenes.
class LoadingSceneTest : public ::testing::Test {
protected:
    // Declared before the runtime, so it is destroyed after it: the store is there for as long as
    // any scene runs.
    bb::ScopedStore store;
    bb::Runtime rt;
    FloatEvent fill;
    std::vector<float> raised;       // every value the gauge raised
    std::vector<int> raisesInFrame;  // per frame
    bb::ResponseList<float> listener;
    float delayTime = 6.f;
    bool withFader = true;

    void SetUp() override {
        listener.AddListener([this](const float& v) {
            raised.push_back(v);
            if (!raisesInFrame.empty())
                ++raisesInFrame.back();
        });
        fill.RegisterListener(&listener);
        // The builder runs on every load and reads delayTime and withFader at that moment, so a
        // test that changes them affects the next loading screen, not the one already showing.
        rt.scenes().Register("LoadingScene", [this](bb::Scene& s) {
            bb::GameObject* go = s.CreateGameObject("Fader", nullptr, false);
            auto* image = go->AddComponent<bb::Image>();
            auto* fader = go->AddComponent<SceneFader>();
            fader->img = image;
            auto* loading =
                s.CreateGameObject("Loading", nullptr, false)->AddComponent<LoadingScene>();
            loading->delayTime = delayTime;
            loading->multiplier = 1.f;
            loading->maxValue = 1.f;
            loading->OnLiquidFill = &fill;
            loading->sceneFader = withFader ? fader : nullptr;
            loading->nextSceneName = {"Menu", "Play", "Farm"};
            bb::Scene::Activate(s.rootObjects());
            return true;
        });
        for (const char* name : {"Menu", "Play", "Farm"})
            rt.scenes().Register(name, [](bb::Scene&) { return true; });
    }
    // Runs even when a fatal assertion ends a test early, so a scale of 0 doesn't stay behind.
    void TearDown() override { bb::Time::SetTimeScale(1.f); }

    // Searched for on each call, because every load builds a new component and a pointer kept from
    // the last one would be stale.
    LoadingScene* loading() { return bb::FindObjectOfType<LoadingScene>(); }
    bb::Image* faderImage() {
        bb::GameObject* go = bb::FindGameObject("Fader");
        return go ? go->GetComponent<bb::Image>() : nullptr;
    }
    const std::string& scene() { return rt.scenes().activeScene().name(); }
    void Tick() {
        raisesInFrame.push_back(0);
        rt.Tick(kFrame);
    }
    // Ticks until the active scene is `name` (or `limit` seconds); returns the seconds ticked.
    float RunUntilScene(const std::string& name, float limit) {
        // The scene is checked before each tick, so being there already returns 0. A timeout
        // returns at least `limit`, which is why callers test arrival with EXPECT_LT against it.
        float t = 0.f;
        while (scene() != name && t < limit) {
            Tick();
            t += kFrame;
        }
        return t;
    }
};

TEST_F(LoadingSceneTest, FillsWaitsFadesAndHandsOverOnTime) {
    rt.scenes().LoadScene("LoadingScene");
    Tick();  // loads; the gauge's creation raise of 0 comes first
    ASSERT_NE(loading(), nullptr);
    ASSERT_FALSE(raised.empty());
    EXPECT_EQ(raised.front(), 0.f);
    // The fader starts black and is clear after a second.
    EXPECT_GT(faderImage()->color.a, 0.9f);

    // The tick that loaded the scene already counts as one frame.
    float t = kFrame;
    float fadeStart = -1.f;
    int doubleFrames = 0, topFrame = -1;
    while (scene() == "LoadingScene" && t < 12.f) {
        const size_t before = raised.size();
        Tick();
        t += kFrame;
        const size_t n = raised.size() - before;
        // Two raises in one frame mark a full gauge: the sum that overshoots and the clamped 1.
        // While filling there is only one.
        if (n == 2) {
            ++doubleFrames;
            if (topFrame < 0) {
                topFrame = static_cast<int>(t / kFrame);
                // The overshooting sum first, then the clamped value.
                EXPECT_GE(raised[before], 1.f);
                EXPECT_EQ(raised[before + 1], 1.f);
            }
        }
        // Alpha is also above zero during the opening fade-in, which lasts a second; looking only
        // after 2 s catches the fade-out instead.
        if (fadeStart < 0.f && t > 2.f && bb::FindGameObject("Fader") &&
            faderImage()->color.a > 0.f)
            fadeStart = t;
    }
    EXPECT_EQ(scene(), "Menu") << "no SceneIndex stored: the first destination";
    // The gauge reaches the top after about a second, then stays there, raising twice a frame
    // until the delay is over; nothing is raised while waiting for the hand-over.
    EXPECT_NEAR(topFrame * kFrame, 1.f, 0.05f);
    // The 6 s delay less the 1 s of filling leaves 5 s of double raises. The tolerance of 0.05 s
    // is three frames.
    EXPECT_NEAR(doubleFrames * kFrame, 5.f, 0.05f);
    // The 6 s delay and a further 1.5 s of waiting; the one-second fade then brings the hand-over
    // to 8.5 s.
    EXPECT_NEAR(fadeStart, 7.5f, 0.05f);
    EXPECT_NEAR(t, 8.5f, 0.05f);
}

TEST_F(LoadingSceneTest, TimeScaleZeroFreezesEverything) {
    rt.scenes().LoadScene("LoadingScene");
    Tick();
    for (int i = 0; i < 30; ++i) Tick();
    bb::Time::SetTimeScale(0.f);
    Tick();  // the new scale holds from the next frame's delta on
    const float progress = loading()->progressValue;
    const float elapsed = loading()->timeElapsed;
    const float alpha = faderImage()->color.a;
    EXPECT_GT(alpha, 0.f);
    // Twenty seconds' worth of frames, well past the 8.5 s the whole timeline takes at normal
    // speed.
    for (int i = 0; i < 60 * 20; ++i) Tick();
    EXPECT_EQ(scene(), "LoadingScene");
    EXPECT_EQ(loading()->progressValue, progress);
    EXPECT_EQ(loading()->timeElapsed, elapsed);
    EXPECT_EQ(faderImage()->color.a, alpha);
    bb::Time::SetTimeScale(1.f);
    // About half a second had run before the freeze, so some 8 s remain. A timeline that started
    // over or lost its place would show here.
    EXPECT_LT(RunUntilScene("Menu", 10.f), 9.f);
}

TEST_F(LoadingSceneTest, StoredIndexPicksTheDestinationAndBadOnesStay) {
    delayTime = 0.5f;
    GoToLoad go;
    // Stores the index at once, before any tick, and also requests the loading screen. Indexes
    // count from 0, so 2 is "Farm".
    go.MoveToLoading(2);
    EXPECT_EQ(keys::Read(keys::SceneIndex), 2);
    EXPECT_LT(RunUntilScene("Farm", 5.f), 5.f);
    // A later choice overwrites the stored one and survives in the store.
    go.MoveToLoading(1);
    EXPECT_LT(RunUntilScene("Play", 5.f), 5.f);

    bb::LogCapture log;
    go.MoveToLoading(5);
    // No scene has this name, so the full 5 s run, more than the shortened timeline needs to reach
    // its hand-over.
    RunUntilScene("never", 5.f);
    EXPECT_EQ(scene(), "LoadingScene") << "out of range: the loading screen stays";
    EXPECT_TRUE(log.Contains("SceneIndex 5"));

    // Without a fader the hand-over does nothing.
    withFader = false;
    // Index 0 is valid and the reload rebuilds the screen, so only the missing fader can hold it
    // back. timeIsUp then proves that the delay did run out.
    go.MoveToLoading(0);
    RunUntilScene("Menu", 5.f);
    EXPECT_EQ(scene(), "LoadingScene");
    EXPECT_TRUE(loading()->timeIsUp);
}

TEST(SceneButtonsTest, StartGameFadeToAndUnknownScenes) {
    bb::ScopedStore store;
    bb::Runtime rt;
    rt.scenes().Register("Menu", [](bb::Scene& s) {
        bb::GameObject* go = s.CreateGameObject("Fader", nullptr, false);
        // The right side of an assignment is evaluated first since C++17, so the image is added
        // before the fader.
        go->AddComponent<SceneFader>()->img = go->AddComponent<bb::Image>();
        bb::Scene::Activate(s.rootObjects());
        return true;
    });
    rt.scenes().Register("BuildScene", [](bb::Scene&) { return true; });
    rt.scenes().LoadScene("Menu");
    rt.Tick(kFrame);
    // The scene changes on the very next tick, with no fade in between, unlike the Load calls
    // below.
    MenuManager().StartGame();
    rt.Tick(kFrame);
    EXPECT_EQ(rt.scenes().activeScene().name(), "BuildScene");

    rt.scenes().LoadScene("Menu");
    rt.Tick(kFrame);
    LoadScenceAfterTime after;
    after.sceneFader = bb::FindObjectOfType<SceneFader>();
    {
        bb::LogCapture log;
        after.Load("NoSuchScene");
        // Two seconds, twice the fade, so the unknown name has been tried by then. The same fader
        // must still work for the next Load.
        for (int i = 0; i < 120; ++i) rt.Tick(kFrame);
        EXPECT_EQ(rt.scenes().activeScene().name(), "Menu") << "an unknown scene leaves this one";
        EXPECT_TRUE(log.Contains("NoSuchScene"));
    }
    after.Load("BuildScene");
    for (int i = 0; i < 50; ++i) rt.Tick(kFrame);
    EXPECT_EQ(rt.scenes().activeScene().name(), "Menu") << "still fading";
    // 50 frames are 0.83 s and 62 are 1.03 s, on either side of the one-second fade.
    for (int i = 0; i < 12; ++i) rt.Tick(kFrame);
    EXPECT_EQ(rt.scenes().activeScene().name(), "BuildScene");
}

TEST(SceneFaderTest, AShortFadeLoadsSoonerAndASecondTapQueuesNothing) {
    bb::Runtime rt;
    for (const char* name : {"Menu", "Shop", "Farm"})
        rt.scenes().Register(name, [](bb::Scene& s) {
            bb::GameObject* go = s.CreateGameObject("Fader", nullptr, false);
            auto* fader = go->AddComponent<SceneFader>();
            fader->img = go->AddComponent<bb::Image>();
            fader->fadeSeconds = 0.25f;
            bb::Scene::Activate(s.rootObjects());
            return true;
        });
    rt.scenes().LoadScene("Menu");
    rt.Tick(kFrame);
    auto alpha = [] { return bb::FindObjectOfType<bb::Image>()->color.a; };
    // With the loading tick this makes 15 frames, exactly 0.25 s; the screen is clear only on the
    // 16th.
    for (int i = 0; i < 14; ++i) rt.Tick(kFrame);
    EXPECT_GT(alpha(), 0.f) << "a quarter second of fade-in";
    rt.Tick(kFrame);
    EXPECT_EQ(alpha(), 0.f);

    SceneFader* fader = bb::FindObjectOfType<SceneFader>();
    fader->FadeTo("Shop");
    rt.Tick(kFrame);
    fader->FadeTo("Farm");  // a second tap while the screen darkens
    EXPECT_TRUE(fader->fadingOut());
    // 14 of the fade's 15 frames have passed, so the screen is nearly black but the scene has not
    // changed.
    for (int i = 0; i < 13; ++i) rt.Tick(kFrame);
    EXPECT_EQ(rt.scenes().activeScene().name(), "Menu");
    EXPECT_GT(alpha(), 0.8f);
    for (int i = 0; i < 3; ++i) rt.Tick(kFrame);
    EXPECT_EQ(rt.scenes().activeScene().name(), "Shop");
    // Half a second is twice the fade, and "Farm" is registered, so a queued second tap would have
    // loaded it by now.
    for (int i = 0; i < 30; ++i) rt.Tick(kFrame);
    EXPECT_EQ(rt.scenes().activeScene().name(), "Shop") << "the second tap went nowhere";
}

TEST(SceneFaderTest, CurveThatNeverClearsLeavesTheScreenDim) {
    bb::Runtime rt;
    bb::GameObject* go = rt.scenes().activeScene().CreateGameObject("Fader");
    auto* image = go->AddComponent<bb::Image>();
    auto* fader = go->AddComponent<SceneFader>();
    fader->img = image;
    // The fade-in follows the curve from its end back to time 0, so alpha settles on the value
    // there, 0.3, and not on zero.
    fader->curve = bb::AnimationCurve::Linear(0.f, 0.3f, 1.f, 1.f);
    for (int i = 0; i < 120; ++i) rt.Tick(kFrame);
    EXPECT_NEAR(image->color.a, 0.3f, 1e-4f);
    EXPECT_EQ(image->color.r, 0.f);
}

TEST(DontDestroyTest, OneKeeperAcrossReloadsOfItsHomeScene) {
    bb::Runtime rt;
    rt.scenes().Register("Home", [](bb::Scene& s) {
        s.CreateGameObject("Keeper", nullptr, false)->AddComponent<DontDestroy>();
        bb::Scene::Activate(s.rootObjects());
        return true;
    });
    rt.scenes().Register("Away", [](bb::Scene&) { return true; });
    // "Away" shows that the keeper outlives its scene; the two returns to "Home", one of them
    // straight from "Home", each build a second keeper that must give way.
    for (const char* name : {"Home", "Away", "Home", "Home"}) {
        rt.scenes().LoadScene(name);
        rt.Tick(kFrame);
        rt.Tick(kFrame);
        EXPECT_EQ(bb::FindObjectsOfType<DontDestroy>().size(), 1u) << "after loading " << name;
    }
    ASSERT_TRUE(DontDestroy::instance);
    EXPECT_EQ(DontDestroy::instance->gameObject()->scene(), &rt.scenes().persistentScene());
    // Loading scenes doesn't clear the persistent scene, so the test removes the keeper itself.
    rt.DestroyImmediate(DontDestroy::instance->gameObject());
}

}  // namespace
