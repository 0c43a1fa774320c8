// Interface and event helpers: texts and count-ups, delayed and lifecycle responses, pulses,
// stored keys as events, the touch detector and the self-removal.
#include <gtest/gtest.h>

#include "frontend/event_helpers.h"
#include "frontend/text_event_invoker.h"
#include "frontend/transform_animation.h"
#include "frontend/ui_followers.h"
#include "level/game_manager.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input_system.h"
#include "platform/store/store.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_material.h"
#include "support/channel_counter.h"

namespace {

// Drives small interface and event components and checks what they show or raise, and when.
// Lambdas and channel counters record the responses, while rt.Tick with kFrame moves time on,
// sixty ticks to the second. Timed checks look a little before and a little after the due moment,
// because the frame times are summed in floating point. Where a component acts on waking or being
// enabled, its object is created inactive, set up, and then activated.
constexpr float kFrame = 1.f / 60.f;

// Puts an invoker beside a text in a running scene. Watch and Run turn what the text shows into a
// list of its different values, which the counting tests compare.
class TextEventInvokerTest : public ::testing::Test {
protected:
    // Comes before the runtime, so the store outlasts the components that read it.
    bb::ScopedStore store;
    bb::Runtime rt;
    bb::Text* text = nullptr;
    TextEventInvoker* invoker = nullptr;
    std::vector<std::string> shown;  // every new text, frame by frame

    void SetUp() override {
        bb::GameObject* go = rt.scenes().activeScene().CreateGameObject("Coins", nullptr, false);
        text = go->AddComponent<bb::Text>();
        invoker = go->AddComponent<TextEventInvoker>();
        // With no stored value to show, activation has nothing to fetch; the tests pick a type
        // later.
        invoker->storedValueType = TextEventInvoker::StoredValueType::None;
        bb::Scene::Activate(*go);
        rt.Tick(kFrame);
    }
    // Adds a text only when it differs from the last one, so a value that stays for two frames is
    // listed once.
    void Watch() {
        if (shown.empty() || shown.back() != text->text)
            shown.push_back(text->text);
    }
    // Looks after each tick. A value set by a call before Run needs its own Watch if it could
    // change within the first frame.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            rt.Tick(kFrame);
            Watch();
        }
    }
};

TEST_F(TextEventInvokerTest, PrefixValueSuffixAndStoredValuesOnShow) {
    invoker->m_prefix = "x";
    invoker->m_suffix = " coins";
    invoker->Invoke(5);
    EXPECT_EQ(text->text, "x5 coins");
    // A whole number shows no decimals, and a float shows just those it needs.
    invoker->Invoke(2.5f);
    EXPECT_EQ(text->text, "x2.5 coins");
    invoker->InvokeStr("many");
    EXPECT_EQ(text->text, "xmany coins");

    store.Get().SetInt("currency", 1234);
    invoker->m_prefKey = "currency";
    invoker->storedValueType = TextEventInvoker::StoredValueType::INT;
    // Stored values are read on enable, so switching off and on again refreshes the text without a
    // tick.
    invoker->gameObject()->SetActive(false);
    invoker->gameObject()->SetActive(true);
    EXPECT_EQ(text->text, "x1234 coins");
    // A key that was not stored reads as zero, and the prefix and suffix still go around it.
    invoker->m_prefKey = "absent";
    invoker->storedValueType = TextEventInvoker::StoredValueType::FLOAT;
    invoker->gameObject()->SetActive(false);
    invoker->gameObject()->SetActive(true);
    EXPECT_EQ(text->text, "x0 coins");
}

TEST_F(TextEventInvokerTest, CountsUpInStepsThirtyTimesASecond) {
    // 30 updates a second at 60 frames a second: a new value every other frame.
    invoker->InvokeCountingUp(100);
    // Catches the first step, which is already on screen before a frame has run.
    Watch();
    EXPECT_EQ(text->text, "4") << "the first step runs inside the call";
    // 60 frames give room for 30 updates. The count needs 24 after the first one, which is 48
    // frames.
    Run(60);
    std::vector<std::string> expected;
    // 4, 8, and so on to 100: 25 values in steps of 4.
    for (int v = 4; v <= 100; v += 4) expected.push_back(std::to_string(v));
    EXPECT_EQ(shown, expected) << "25 updates";

    shown.clear();
    invoker->InvokeCountingUp(0);
    Run(60);
    ASSERT_FALSE(shown.empty());
    // The count down starts from the last target: 100 - 4 = 96. That step was taken inside the
    // call and still stands after the first frame, when Run looks for the first time.
    EXPECT_EQ(shown.front(), "96");
    EXPECT_EQ(shown.back(), "0");

    // Grouped digits, no decimals.
    invoker->InvokeCountingUp(1000);
    Run(60);
    EXPECT_EQ(text->text, "1,000");
}

TEST_F(TextEventInvokerTest, ANewCountStopsTheOldOneAndStartsFromItsTarget) {
    invoker->InvokeCountingUp(100);
    // 18 frames bring about nine updates after the first step, so the text is near 40. The limits
    // below are wide, so that one update more or less does not matter.
    Run(18);  // 0.3 s
    // stoi is enough here, as values below 1000 carry no grouping comma.
    const int reached = std::stoi(text->text);
    EXPECT_GT(reached, 30);
    EXPECT_LT(reached, 100);
    shown.clear();
    // The step follows the distance: 100 to 50 is half as far as 0 to 100, so it is 2 instead of
    // 4, and the first value is 98.
    invoker->InvokeCountingUp(50);
    Watch();
    Run(60);
    // Counts down from 100 (the last target), not from where the first count stood.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.front(), "98");
    EXPECT_EQ(shown.back(), "50");
    // The old count stood near 40. Had it gone on, values such as 44 or 48 would turn up here.
    for (const std::string& s : shown) EXPECT_GE(std::stoi(s), 50) << "no value of the old count";
}

TEST(EventHelpersTest, DelaysInGameTimeAndInRealTime) {
    bb::Runtime rt;
    bb::GameObject* go = rt.scenes().activeScene().CreateGameObject("Button");
    auto* button = go->AddComponent<bb::Button>();
    // Sits on the same object as the button, which is how the button's click reaches it. Its delay
    // is left at the default of half a second.
    auto* delayed = go->AddComponent<ButtonClickEvent>();
    auto* realtime = go->AddComponent<DelayedResponse>();
    realtime->_delay = 2.f;
    int clicks = 0, responses = 0;
    delayed->_onClick.AddListener([&] { ++clicks; });
    realtime->_event.AddListener([&] { ++responses; });

    // Stops game time before both are triggered, which tells the two clocks apart.
    bb::Time::SetTimeScale(0.f);
    button->Click();
    realtime->Invoke();
    // 150 frames are 2.5 s of real time, past the two seconds set above.
    for (int i = 0; i < 150; ++i) rt.Tick(kFrame);
    EXPECT_EQ(clicks, 0) << "game time stands still";
    EXPECT_EQ(responses, 1) << "two seconds of real time have passed";

    bb::Time::SetTimeScale(1.f);
    // 29 frames are 0.483 s, just short of the delay; the two ticks further down bring it to 0.517
    // s. The paused frames have added nothing.
    for (int i = 0; i < 29; ++i) rt.Tick(kFrame);
    EXPECT_EQ(clicks, 0);
    rt.Tick(kFrame);
    rt.Tick(kFrame);
    EXPECT_EQ(clicks, 1) << "half a second of game time after the press";
    // Goes through the same delay without the button, and shows that the component can be used
    // again.
    delayed->Click();  // as if pressed
    for (int i = 0; i < 32; ++i) rt.Tick(kFrame);
    EXPECT_EQ(clicks, 2);
}

TEST(EventHelpersTest, LifecycleListsRunOnlyOutsideTheEditor) {
    struct Case {
        LifecycleEvents::Platform platform;
        // Awake, start, two enables, two disables (one on the way out), pause, quit, destroy.
        int expected;
    };
    for (Case c :
         {Case{LifecycleEvents::Platform::Both, 9}, Case{LifecycleEvents::Platform::NotEditor, 9},
          Case{LifecycleEvents::Platform::OnlyEditor, 0}}) {
        bb::Runtime rt;
        // Inactive, so the platform and the listeners are in place before the awake list runs.
        bb::GameObject* go = rt.scenes().activeScene().CreateGameObject("L", nullptr, false);
        auto* events = go->AddComponent<LifecycleEvents>();
        events->TargetedPlatform = c.platform;
        int count = 0;
        // Six lists share one counter and none of them is for pausing, so the pause in the
        // expected nine comes through one of these six.
        for (bb::ResponseList<>* list :
             {&events->OnAwake, &events->OnStart, &events->Onenable, &events->Ondisable,
              &events->Ondestroy, &events->OnapplicationQuit})
            list->AddListener([&] { ++count; });
        bb::Scene::Activate(*go);
        // The start list needs a frame; waking and enabling come with the activation.
        rt.Tick(kFrame);
        go->SetActive(false);
        go->SetActive(true);  // a second enable
        rt.ApplicationPause(true);
        rt.ApplicationPause(false);  // resuming runs nothing
        rt.ApplicationQuit();
        // Destroys at once, so the last disable and the destroy are counted before the check.
        rt.DestroyImmediate(go);
        EXPECT_EQ(count, c.expected) << static_cast<int>(c.platform);
    }
}

TEST(EventHelpersTest, StoredKeysProgressTextsAndSelfRemoval) {
    bb::ScopedStore store;
    bb::Runtime rt;
    bb::Scene& s = rt.scenes().activeScene();
    auto* prefs = s.CreateGameObject("Prefs")->AddComponent<PrefsKeyEvents>();
    std::vector<int> ints;
    prefs->intEvent.AddListener([&](const int& v) { ints.push_back(v); });
    prefs->key = "HighestLevelID";
    // The key is not stored yet, and the event is still raised, with 0.
    prefs->CheckIntKey();
    store.Get().SetInt("HighestLevelID", 4);
    prefs->CheckIntKey();
    EXPECT_EQ(ints, (std::vector<int>{0, 4}));

    auto* progress = s.CreateGameObject("Progress")->AddComponent<LevelProgressionFloatEvent>();
    std::string said;
    progress->InvokeEvent.AddListener([&](const std::string& v) { said = v; });
    progress->Invoke(0.25f);
    // 0.25 is announced as "2.5", ten times the value and without trailing zeros.
    EXPECT_EQ(said, "2.5");

    bb::GameObject* keep = s.CreateGameObject("Keep");
    keep->AddComponent<SelfDestruct>()->selfdestruct_in = 0.f;
    bb::GameObject* go = s.CreateGameObject("Go");
    go->AddComponent<SelfDestruct>()->selfdestruct_in = 0.5f;
    // Refs can still be asked after the objects are gone.
    bb::Ref<bb::GameObject> goRef(go), keepRef(keep);
    // Half a second is 30 frames: the object is there after 29 and gone by 32.
    for (int i = 0; i < 29; ++i) rt.Tick(kFrame);
    EXPECT_TRUE(goRef);
    for (int i = 0; i < 3; ++i) rt.Tick(kFrame);
    EXPECT_FALSE(goRef);
    // Five more seconds, so 0 is shown to mean no removal rather than a late one.
    for (int i = 0; i < 300; ++i) rt.Tick(kFrame);
    EXPECT_TRUE(keepRef) << "0 keeps the object";
}

TEST(EventHelpersTest, JoystickHintRaisesOnNewTouchesOnlyWhilePlaying) {
    bb::Runtime rt;
    bb::InputSystem input;
    // The runtime is given the address of a local that is destroyed before it, so the system is
    // removed again at the end of the test.
    rt.AddSystem(&input);
    GameEvent pointerDown;
    ChannelCounter downs(&pointerDown);
    bb::Scene& s = rt.scenes().activeScene();
    auto* gm = s.CreateGameObject("GameManager")->AddComponent<GameManager>();
    s.CreateGameObject("Hint")->AddComponent<JoystickAnim>()->OnPointerDown = &pointerDown;
    // One touch: a new press, a frame of holding, then a release with a frame of its own, so that
    // the next press is new again.
    auto press = [&] {
        input.feed().MouseDown(0, {100.f, 100.f});
        rt.Tick(kFrame);
        rt.Tick(kFrame);  // held: not new
        input.feed().MouseUp(0, {100.f, 100.f});
        rt.Tick(kFrame);
    };
    press();
    EXPECT_EQ(downs.count(), 0) << "the level has not started";
    // This flag is what opens the hint; nothing else changes between the first press and the
    // second.
    gm->hasGamestarted = true;
    press();
    press();
    // One for each of the two later presses. Counting held frames would give 4, and the press
    // before the start is not made up for.
    EXPECT_EQ(downs.count(), 2);
    rt.RemoveSystem(&input);
}

TEST(TransformAnimationTest, PingPongScalePulseAndTheSweepThatJumpsBack) {
    bb::Runtime rt;
    bb::GameObject* go = rt.scenes().activeScene().CreateGameObject("Play", nullptr, false);
    // Set before activation, as this is the scale the component remembers and returns to. It
    // differs from both ends of the pulse, so the return can be told apart.
    go->transform()->SetLocalScale(bb::Vector3(2.f));
    auto* pulse = go->AddComponent<TransformScaleAnimation>();
    pulse->pingPong = true;
    pulse->pulsePerSecond = 1.f;
    pulse->startScale = bb::Vector3(1.f);
    pulse->endScale = bb::Vector3(1.2f);
    bb::Scene::Activate(*go);
    // Remembered on activation, before any frame has run.
    EXPECT_EQ(pulse->defaultScale, bb::Vector3(2.f));
    // The first frame sets the start value and then advances by that frame.
    for (int i = 0; i < 30; ++i) rt.Tick(kFrame);
    // One pulse a second goes up for half of it and down for the other half, so the top comes at
    // 0.5 s.
    EXPECT_NEAR(go->transform()->localScale().x, 1.2f, 1e-3f) << "at 0.5 s";
    for (int i = 0; i < 30; ++i) rt.Tick(kFrame);
    EXPECT_NEAR(go->transform()->localScale().x, 1.f, 1e-3f) << "back at 1 s";
    go->SetActive(false);
    EXPECT_EQ(go->transform()->localScale(), bb::Vector3(2.f)) << "disabled: the default again";

    // Without ping-pong a pulse is a single upward sweep. At two a second each takes 0.5 s, so at
    // 0.25 s the scale is 1 + 0.2 / 2 = 1.1.
    pulse->pingPong = false;
    pulse->pulsePerSecond = 2.f;
    // Enabling again begins a new sweep from the start scale; the earlier second of pulsing is not
    // carried over.
    go->SetActive(true);
    for (int i = 0; i < 15; ++i) rt.Tick(kFrame);  // 0.25 s: half a sweep
    EXPECT_NEAR(go->transform()->localScale().x, 1.1f, 1e-3f);
    for (int i = 0; i < 15; ++i) rt.Tick(kFrame);  // 0.5 s: jumped back to the start
    EXPECT_NEAR(go->transform()->localScale().x, 1.f, 1e-3f);
}

TEST(LiquidGaugeTest, FillEasesTheProgressFloatAndNeedsAMaterial) {
    bb::Runtime rt;
    bb::GameObject* go = rt.scenes().activeScene().CreateGameObject("Gauge");
    auto* image = go->AddComponent<bb::Image>();
    auto* gauge = go->AddComponent<LiquidProgressControllerUI>();
    gauge->LiquidRenderer = image;
    gauge->Fill(0.8f);  // no material: nothing
    // Without a material the target is not stored either, so nothing is waiting when a material
    // arrives.
    EXPECT_EQ(gauge->progress, 0.f);
    bb::UiMaterial liquid;
    image->material = &liquid;
    gauge->Fill(0.8f);
    // The target is stored at once; what takes time is the float in the material.
    EXPECT_EQ(gauge->progress, 0.8f);
    // 0.2 s in, the value must lie strictly between the ends, so the fill does not jump.
    for (int i = 0; i < 12; ++i) rt.Tick(kFrame);
    const float midway = liquid.GetFloat("_Progress");
    EXPECT_GT(midway, 0.f);
    EXPECT_LT(midway, 0.8f);
    for (int i = 0; i < 20; ++i) rt.Tick(kFrame);
    // After 32 frames, a little over half a second, the easing has ended on the target itself and
    // not just near it.
    EXPECT_FLOAT_EQ(liquid.GetFloat("_Progress"), 0.8f);
}

}  // namespace
