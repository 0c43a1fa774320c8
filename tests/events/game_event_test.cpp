// Channels, listeners and the publisher: order of delivery, registration, delays, first-event
// swallowing, replays on enable.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "events/event_types.h"
#include "events/game_event.h"
#include "events/game_event_listener.h"
#include "events/game_event_publisher.h"
#include "platform/core/runtime.h"
#include "platform/core/scene.h"
#include "platform/reflect/type_registry.h"

namespace {

// Runs event channels, listeners and publishers inside a small runtime with two empty scenes. A
// raise passes its payload to the registered listeners, then to the registered response lists,
// then to OnRaise, and afterwards the channel keeps the payload as m_previousValue. Listeners
// register when their object is enabled and leave when it is disabled or destroyed. MakeListener
// therefore creates them inactive, and each test sets delay, replay or swallowing first and
// enables them last. Delays and the first-frame rule advance only with rt.Tick, so the tests pick
// the tick lengths.
class EventsTest : public ::testing::Test {
protected:
    void SetUp() override {
        bb::RegisterCoreTypes(reg);
        RegisterEventTypes(reg);
        rt.scenes().Register("Play", [](bb::Scene&) { return true; });
        rt.scenes().Register("Other", [](bb::Scene&) { return true; });
        rt.scenes().LoadScene("Play");
        rt.Tick(0.01f);
    }

    // A listener on its own object, inactive until the test enables it.
    template <typename L, typename E>
    L* MakeListener(const std::string& name, E& channel, std::vector<std::string>& log) {
        bb::GameObject* go = bb::ActiveScene().CreateGameObject(name);
        // Inactive before the component is added, so that enabling, which registers the listener,
        // happens after Event has been set.
        go->SetActive(false);
        auto* l = go->AddComponent<L>();
        l->Event = &channel;
        // The name is copied into the callback, but log is held by reference and must outlive the
        // deliveries.
        l->Response.AddListener([&log, name] { log.push_back(name); });
        return l;
    }

    bb::TypeRegistry reg;
    bb::Runtime rt;
};

// Each case is a little script: the steps run in order, and delivered lists what the callbacks
// logged across all its raises, joined without a separator. In the second case A, B and C enable
// in that order and are served C, B, A; R1 and R2 follow as R2, R1, and OnRaise closes the raise.
TEST_F(EventsTest, RaiseServesListenersThenListsNewestFirstThenOnRaise) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        std::vector<std::string> delivered;
    };
    const Case cases[] = {
        {"nobody listening: OnRaise still runs", {"raise"}, {"OnRaise"}},
        {"newest first, lists after listeners, OnRaise last",
         {"enable A", "enable B", "enable C", "list R1", "list R2", "raise"},
         {"C", "B", "A", "R2", "R1", "OnRaise"}},
        {"registering twice keeps one entry",
         {"enable A", "register A", "list R1", "list R1", "raise"},
         {"A", "R1", "OnRaise"}},
        {"unregistering what is not registered changes nothing",
         {"enable A", "unregister B", "unlist R1", "raise"},
         {"A", "OnRaise"}},
        {"disabling unregisters; enabling again registers last",
         {"enable A", "enable B", "disable A", "raise", "enable A", "raise"},
         {"B", "OnRaise", "A", "B", "OnRaise"}},
        {"a listener leaving during its own delivery does not disturb the walk",
         {"enable A", "enable B", "enable C", "B leaves when served", "raise", "raise"},
         {"C", "B", "A", "OnRaise", "C", "A", "OnRaise"}},
        {"a listener joining during a raise waits for the next one",
         {"enable A", "A enables D when served", "raise", "raise"},
         {"A", "OnRaise", "D", "A", "OnRaise"}},
        {"a destroyed response list is skipped",
         {"list R1", "list R2", "destroy R1", "raise"},
         {"R2", "OnRaise"}},
        {"a listener without a channel ignores raises",
         {"enable A", "A forgets its channel", "raise"},
         {"OnRaise"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bb::Runtime local;
        GameEvent channel;
        std::vector<std::string> log;
        // OnRaise logs as well, so its entry marks the end of each raise in the expected lists.
        channel.OnRaise.AddListener([&] { log.push_back("OnRaise"); });
        std::map<std::string, GameEventListener*> listeners;
        for (const char* n : {"A", "B", "C", "D"})
            listeners[n] = MakeListener<GameEventListener>(n, channel, log);
        // Owned through pointers so that the destroy step can delete a list while the channel
        // still has it registered.
        std::map<std::string, std::unique_ptr<VoidResponse>> lists;
        for (const char* n : {"R1", "R2"}) {
            lists[n] = std::make_unique<VoidResponse>();
            lists[n]->AddListener([&log, n] { log.push_back(n); });
        }
        for (const std::string& step : c.steps) {
            // A step without a space gives the whole text for both parts, because npos + 1 wraps
            // to 0. That is why raise is compared as a full step, before the verbs.
            std::string verb = step.substr(0, step.find(' '));
            std::string who = step.substr(step.find(' ') + 1);
            if (step == "raise") {
                channel.Raise();
            } else if (verb == "enable") {
                listeners[who]->gameObject()->SetActive(true);
            } else if (verb == "disable") {
                listeners[who]->gameObject()->SetActive(false);
            } else if (verb == "register") {
                channel.RegisterListener(listeners[who]);
            } else if (verb == "unregister") {
                channel.UnregisterListener(listeners[who]);
            } else if (verb == "list") {
                channel.RegisterListener(lists[who].get());
            } else if (verb == "unlist") {
                channel.UnregisterListener(lists[who].get());
            } else if (verb == "destroy") {
                lists[who].reset();
            } else if (step == "B leaves when served") {
                // Added after the logging callback, so B is logged once before it disables itself.
                // The first raise still reaches A, giving C, B, A; the second gives C, A.
                listeners["B"]->Response.AddListener(
                    [&] { listeners["B"]->gameObject()->SetActive(false); });
            } else if (step == "A enables D when served") {
                // D registers while the raise is under way and is not served by it. In the next
                // raise it is the newest and comes before A.
                listeners["A"]->Response.AddListener(
                    [&] { listeners["D"]->gameObject()->SetActive(true); });
            } else if (step == "A forgets its channel") {
                // A stays active and keeps its registration, but without a channel it no longer
                // responds.
                listeners["A"]->gameEvent(nullptr);
            } else {
                // A misspelt step fails the test instead of being passed over.
                FAIL() << "unknown step " << step;
            }
        }
        EXPECT_EQ(log, c.delivered);
    }
}

TEST_F(EventsTest, PreviousValueIsSetAfterEveryDelivery) {
    IntEvent channel;
    std::vector<std::string> log;
    auto* l = MakeListener<IntEventListener>("L", channel, log);
    std::vector<int> seen;
    // Packs payload and previous value into one number; OnRaise uses the negative. Raise(1) meets
    // the default 0 and gives 100 and -100, Raise(2) meets the 1 and gives 201 and -201. Storing
    // the new payload too early would give 101.
    l->Response.AddListener(
        [&](const int& item) { seen.push_back(item * 100 + channel.m_previousValue); });
    channel.OnRaise.AddListener(
        [&](const int& item) { seen.push_back(-(item * 100 + channel.m_previousValue)); });
    l->gameObject()->SetActive(true);
    channel.Raise(1);
    channel.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{100, -100, 201, -201}))
        << "listeners and OnRaise see the payload of the raise before";
    EXPECT_EQ(channel.m_previousValue, 2);

    // The other payload kinds carry theirs the same way; a destroyed object reads as empty.
    intListEvent lists;
    lists.Raise({1, 2, 3});
    EXPECT_EQ(lists.m_previousValue, (std::vector<int>{1, 2, 3}));
    ObjectEvent objects;
    bb::GameObject* go = bb::ActiveScene().CreateGameObject("thing");
    objects.Raise(go);
    EXPECT_EQ(objects.m_previousValue.get(), go);
    rt.Destroy(go);
    // The destroyed object is checked after a tick, when the stored reference must read as empty
    // although nobody cleared the channel.
    rt.Tick(0.01f);
    EXPECT_FALSE(objects.m_previousValue);
}

TEST_F(EventsTest, DelayedResponsesWaitForScaledTimeAndDieWithTheScene) {
    IntEvent channel;
    std::vector<std::string> log;
    auto* l = MakeListener<IntEventListener>("L", channel, log);
    std::vector<int> got;
    l->Response.AddListener([&](const int& i) { got.push_back(i); });
    int privates = 0;
    // PrivateResponse takes no payload, so the test counts its runs; it has to wait for the same
    // delay as Response.
    l->PrivateResponse.AddListener([&] { ++privates; });
    l->delay = 0.5f;
    l->gameObject()->SetActive(true);

    bb::Time::SetTimeScale(0.f);
    channel.Raise(7);
    // 100 ticks of 0.1 s are 10 s of real time, twenty times the delay, yet add nothing at time
    // scale 0.
    for (int i = 0; i < 100; ++i) rt.Tick(0.1f);
    EXPECT_TRUE(got.empty()) << "paused game time holds the delay";
    bb::Time::SetTimeScale(1.f);
    // Two ticks of 0.2 s reach 0.4 s, short of the 0.5 s delay; the third reaches 0.6 s and lets
    // the response run.
    rt.Tick(0.2f);
    rt.Tick(0.2f);
    EXPECT_TRUE(got.empty());
    l->gameObject()->SetActive(false);  // disabled after the raise: the delayed response still runs
    rt.Tick(0.2f);
    EXPECT_EQ(got, (std::vector<int>{7}));
    EXPECT_EQ(privates, 1);
    // Disabling did remove the listener from the channel; the delivery already under way did not
    // depend on that registration.
    EXPECT_EQ(channel.listenerCount(), 0);

    // A pending delayed response is dropped when the active scene changes, even for a listener
    // that lives on across the change.
    l->gameObject()->SetActive(true);
    // Keeps the listener alive through the scene change, so a missing 8 can only mean that the
    // pending response was dropped.
    bb::DontDestroyOnLoad(*l->gameObject());
    channel.Raise(8);
    rt.scenes().LoadScene("Other");
    // Ten ticks make 2 s, well past the delay, so the 8 is not merely late.
    for (int i = 0; i < 10; ++i) rt.Tick(0.2f);
    EXPECT_EQ(got, (std::vector<int>{7}));
    // The listener is still registered in the new scene: after 0.6 s the 9 arrives, and the 8
    // never does.
    channel.Raise(9);
    for (int i = 0; i < 3; ++i) rt.Tick(0.2f);
    EXPECT_EQ(got, (std::vector<int>{7, 9}));
}

TEST_F(EventsTest, AListenerWithOnlyAPrivateResponseRunsItOnEveryDelivery) {
    IntEvent channel;
    bb::GameObject* go = bb::ActiveScene().CreateGameObject("L");
    go->SetActive(false);
    auto* l = go->AddComponent<IntEventListener>();
    l->Event = &channel;
    int privates = 0;
    l->PrivateResponse.AddListener([&] { ++privates; });
    go->SetActive(true);
    // Guards the premise: Response has neither bound calls nor callbacks, and the private response
    // must run all the same.
    ASSERT_EQ(l->Response.boundCallCount() + l->Response.listenerCount(), 0);
    channel.Raise(1);
    // Lets the first frame pass, so one raise falls before it and one after; both must be
    // delivered.
    rt.Tick(0.01f);
    channel.Raise(2);
    EXPECT_EQ(privates, 2);
}

TEST_F(EventsTest, AListenerLeavesTheChannelItRegisteredOnEvenAfterItsChannelChanged) {
    GameEvent first, second;
    std::vector<std::string> log;
    auto* l = MakeListener<GameEventListener>("L", first, log);
    l->gameObject()->SetActive(true);
    l->gameEvent(&second);  // registers nothing: it still hears the first channel
    first.Raise();
    EXPECT_EQ(log, (std::vector<std::string>{"L"}));
    l->gameObject()->SetActive(false);
    EXPECT_EQ(first.listenerCount(), 0);
    // Enabling registers on the channel set at that moment, so the listener is now on second and
    // no longer on first.
    l->gameObject()->SetActive(true);
    EXPECT_EQ(first.listenerCount(), 0);
    EXPECT_EQ(second.listenerCount(), 1);

    // Changed, then destroyed: the channel it registered on must not keep a dangling entry.
    l->gameEvent(&first);
    rt.Destroy(l->gameObject());
    rt.Tick(0.01f);
    EXPECT_EQ(second.listenerCount(), 0);
    first.Raise();
    second.Raise();
    // The single entry is from the first raise of the test; neither of the last two raises found a
    // listener.
    EXPECT_EQ(log, (std::vector<std::string>{"L"}));
}

TEST_F(EventsTest, DelayedResponsesOfADestroyedListenerStillRun) {
    IntEvent channel;
    IntEvent echo;  // the responses raise this one with the payload
    std::vector<int> echoed;
    int privates = 0;
    GameEvent ping;
    echo.OnRaise.AddListener([&](const int& i) { echoed.push_back(i); });
    ping.OnRaise.AddListener([&] { ++privates; });
    std::vector<std::string> log;
    auto* l = MakeListener<IntEventListener>("L", channel, log);
    // Both responses are bound by name to channels that are locals of this test, so their targets
    // still exist when the listener is gone. The payload call hands on what was raised; the bound
    // call on ping passes no argument.
    ASSERT_TRUE(l->Response.AddPayloadCall(&echo, "Raise", &reg).ok());
    ASSERT_TRUE(
        l->PrivateResponse.AddBoundCall(&ping, "Raise", bb::CallArgument::None, {}, &reg).ok());
    l->delay = 0.5f;
    l->gameObject()->SetActive(true);
    channel.Raise(4);
    // Two deliveries are pending at once and each keeps its own payload, so 4 and 5 both arrive,
    // in the order raised.
    channel.Raise(5);
    rt.Destroy(l->gameObject());
    rt.Tick(0.1f);
    EXPECT_TRUE(echoed.empty());
    // Together with the tick above this makes 0.6 s, past the 0.5 s delay.
    for (int i = 0; i < 5; ++i) rt.Tick(0.1f);
    EXPECT_EQ(echoed, (std::vector<int>{4, 5}));
    EXPECT_EQ(privates, 2);
}

// An armed listener delivers; a disarmed one swallows the next raise and arms itself again.
// Without replay, 1 comes before the first frame and is delivered, the tick disarms, 2 is
// swallowed, 3 arrives, and the later disable, enable and tick do not disarm again, so 4 arrives
// too.
TEST_F(EventsTest, FirstEventAfterTheFirstFrameIsSwallowedOnce) {
    struct Case {
        const char* name;
        bool invokeCheckOnEnable;
        float delay;
        std::vector<int>
            delivered;  // raises 1 (before the first frame), 2, 3, then 4 after a re-enable
    };
    const Case cases[] = {
        // Without the replay: 1 arrives, 2 is swallowed, 3 and 4 arrive.
        {"without replay", false, 0.f, {1, 3, 4}},
        // The replay on enable (the default payload 0) comes before the first frame, so it is
        // delivered; re-enabling replays the last payload (3) without swallowing another.
        {"with replay", true, 0.f, {0, 1, 3, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IntEvent channel;
        std::vector<std::string> log;
        auto* l = MakeListener<IntEventListener>("L", channel, log);
        std::vector<int> got;
        l->Response.AddListener([&](const int& i) { got.push_back(i); });
        // The flags and the delay have to be in place before the object is enabled, because
        // enabling may replay at once.
        l->m_disableFirstEvent = true;
        l->invokeCheckOnEnable = c.invokeCheckOnEnable;
        l->gameObject()->SetActive(true);
        channel.Raise(1);
        EXPECT_TRUE(l->isArmed());
        rt.Tick(0.01f);  // first frame: disarmed
        EXPECT_FALSE(l->isArmed());
        channel.Raise(2);
        EXPECT_TRUE(l->isArmed()) << "the swallowed raise re-arms it for good";
        channel.Raise(3);
        l->gameObject()->SetActive(false);
        l->gameObject()->SetActive(true);
        rt.Tick(0.01f);
        channel.Raise(4);
        EXPECT_EQ(got, c.delivered);
        // Takes the listener off the channel before the channel, a local of this loop, goes out of
        // scope.
        l->gameObject()->SetActive(false);
    }

    // The replay follows the delay like any delivery.
    IntEvent channel;
    // Raised before there is a listener: the channel keeps the 5 as its previous value, and
    // enabling replays it.
    channel.Raise(5);
    std::vector<std::string> log;
    auto* l = MakeListener<IntEventListener>("Late", channel, log);
    std::vector<int> got;
    l->Response.AddListener([&](const int& i) { got.push_back(i); });
    l->invokeCheckOnEnable = true;
    l->delay = 0.1f;
    l->gameObject()->SetActive(true);
    EXPECT_TRUE(got.empty());
    rt.Tick(0.05f);
    // 0.05 + 0.06 = 0.11 s, just past the 0.1 s delay.
    rt.Tick(0.06f);
    EXPECT_EQ(got, (std::vector<int>{5}));
}

// Three publishers share one object but keep their own state. In three rounds the onlyOnce one
// raises once, the plain one three times, and the one without a channel does nothing, which makes
// 4.
TEST_F(EventsTest, PublisherRaisesOnceOnlyWhenAsked) {
    GameEvent channel;
    int raised = 0;
    channel.OnRaise.AddListener([&] { ++raised; });
    bb::GameObject* go = bb::ActiveScene().CreateGameObject("pub");
    auto* once = go->AddComponent<GameEventPublisher>();
    auto* every = go->AddComponent<GameEventPublisher>();
    auto* empty = go->AddComponent<GameEventPublisher>();
    ASSERT_TRUE(reg.SetField(*once, "Event", bb::Value(&channel)));
    ASSERT_TRUE(reg.SetField(*once, "onlyOnce", bb::Value(true)));
    ASSERT_TRUE(reg.SetField(*every, "Event", bb::Value(&channel)));
    for (int i = 0; i < 3; ++i) {
        once->_Invoke();
        every->_Invoke();
        empty->_Invoke();
    }
    EXPECT_EQ(raised, 4);
}

TEST_F(EventsTest, ResponseListsRaiseChannelsThroughTheRegistry) {
    GameEvent start;
    FloatEvent fill;
    std::vector<std::string> log;
    auto* l = MakeListener<FloatEventListener>("Gauge", fill, log);
    float level = -1.f;
    l->Response.AddListener([&](const float& f) { level = f; });
    l->gameObject()->SetActive(true);
    start.SetName("OnGameStart");
    bool started = false;
    start.OnRaise.AddListener([&] { started = true; });

    VoidResponse click;
    ASSERT_TRUE(click.AddBoundCall(&start, "Raise", bb::CallArgument::None, {}, &reg));
    // This call carries the fixed argument 0.5, whereas the payload call below passes on whatever
    // its own list is invoked with.
    ASSERT_TRUE(click.AddBoundCall(&fill, "Raise", bb::Value(0.5f), &reg));
    FloatResponse forward;
    ASSERT_TRUE(forward.AddPayloadCall(&fill, "Raise", &reg));
    // The mismatch between payload and parameter type is refused when the call is bound, not when
    // the list is invoked.
    EXPECT_FALSE(forward.AddPayloadCall(&start, "Raise", &reg)) << "a GameEvent takes no float";

    // One invocation runs both bound calls: start raises its channel, and fill passes 0.5 through
    // the listener into level.
    click.Invoke(Void{});
    EXPECT_TRUE(started);
    EXPECT_FLOAT_EQ(level, 0.5f);
    forward.Invoke(0.75f);
    // The forwarded 0.75 is read from the channel, which keeps a payload once the raise is done.
    EXPECT_FLOAT_EQ(fill.m_previousValue, 0.75f);
}

}  // namespace
