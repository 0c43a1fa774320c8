// The frame loop's lifecycle order: creation, enable, first frame, ticks, execution order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/runtime.h"

namespace bb {
namespace {

// Drives a Runtime frame by frame and checks which hooks behaviours receive and in what order.
// Probe appends its id and the hook name to this shared journal, and tests compare either the
// whole journal or one hook's entries picked out by Filter. The journal outlives each test, so
// SetUp empties it, and tests clear it again between phases. Execution order and time scale are
// set through static calls, so the tests that change them restore them before ending.
std::vector<std::string> journal;

class Probe : public Behaviour {
public:
    std::string id;
    void Awake() override { journal.push_back(id + ".Awake"); }
    void OnEnable() override { journal.push_back(id + ".OnEnable"); }
    void OnDisable() override { journal.push_back(id + ".OnDisable"); }
    void Start() override { journal.push_back(id + ".Start"); }
    void Update() override { journal.push_back(id + ".Update"); }
    void FixedUpdate() override { journal.push_back(id + ".FixedUpdate"); }
    void LateUpdate() override { journal.push_back(id + ".LateUpdate"); }
    void OnDestroy() override { journal.push_back(id + ".OnDestroy"); }
};
class Early : public Probe {};
class Late : public Probe {};

// With an active object, SetActive(false) holds the hooks back, the id is set, and SetActive(true)
// then journals Awake and OnEnable under that id. An object that was already inactive stays so,
// and its hooks wait. Toggling also reaches probes already on the object, which journal an extra
// OnDisable and OnEnable.
template <typename T>
T* AddNamed(GameObject* go, const std::string& id) {
    // Build inactive so the id is set before the hooks run.
    bool was = go->activeSelf();
    go->SetActive(false);
    auto* p = go->AddComponent<T>();
    p->id = id;
    go->SetActive(was);
    return p;
}

Probe* Add(GameObject* go, const std::string& id) {
    return AddNamed<Probe>(go, id);
}

// Creates another probe from its Update (objects made during a frame).
class Spawner : public Probe {
public:
    // Limits the spawning to one child; without it every tick would add another probe called
    // "made".
    bool spawned = false;
    void Update() override {
        // Journals this probe's own Update first, so "s.Update" comes before the entries of the
        // child it makes.
        Probe::Update();
        if (spawned)
            return;
        spawned = true;
        AddNamed<Probe>(ActiveScene().CreateGameObject("child"), "made");
    }
};

// Keeps the journal entries ending in suffix, in order. Pass the leading dot: ".Update" matches
// "p.Update" but not "p.FixedUpdate" or "p.LateUpdate". The strict size test keeps the subtraction
// from wrapping round on entries shorter than the suffix.
std::vector<std::string> Filter(const std::string& suffix) {
    std::vector<std::string> out;
    for (const auto& line : journal)
        if (line.size() > suffix.size() &&
            line.compare(line.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(line);
    return out;
}

// gtest builds a new fixture for each test, so each one starts with its own Runtime, constructed
// before SetUp clears the journal.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { journal.clear(); }
    Runtime rt;
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    GameObject* go = ActiveScene().CreateGameObject("a");
    AddNamed<Probe>(go, "p");
    EXPECT_EQ(journal, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    journal.clear();
    // A delta of 0.02 s is exactly one fixed step, so FixedUpdate appears once, between Start and
    // Update.
    rt.Tick(0.02f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
    journal.clear();
    rt.Destroy(go);
    EXPECT_TRUE(journal.empty()) << "destroy waits for the end of the frame";
    // A zero delta adds no time for a fixed step, yet the frame still runs. The object marked for
    // destruction gets its last Update and LateUpdate before OnDisable and OnDestroy.
    rt.Tick(0.0f);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
}

// Lower numbers run first, and types with no order set fall between -10 and 10. mid1 and mid2 tie,
// so the one created first leads. Filter is needed because each AddNamed on the shared object
// toggles the probes already there.
TEST_F(LifecycleTest, ExecutionOrderThenCreationOrder) {
    Runtime::SetExecutionOrder<Early>(-10);
    Runtime::SetExecutionOrder<Late>(10);
    GameObject* go = ActiveScene().CreateGameObject("a");
    AddNamed<Late>(go, "late");
    AddNamed<Probe>(go, "mid1");
    AddNamed<Early>(go, "early");
    AddNamed<Probe>(go, "mid2");
    rt.Tick(1.f / 60.f);
    EXPECT_EQ(Filter(".Start"),
              (std::vector<std::string>{"early.Start", "mid1.Start", "mid2.Start", "late.Start"}));
    EXPECT_EQ(Filter(".Update"), (std::vector<std::string>{"early.Update", "mid1.Update",
                                                           "mid2.Update", "late.Update"}));
    // The order belongs to the type rather than to rt, so it would carry over into later tests.
    // The checks above are EXPECT, not ASSERT, so this reset is reached even when they fail.
    Runtime::SetExecutionOrder<Early>(0);
    Runtime::SetExecutionOrder<Late>(0);
}

TEST_F(LifecycleTest, LoaderHierarchyAwakesByExecutionOrder) {
    Runtime::SetExecutionOrder<Early>(-5);
    Scene& s = ActiveScene();
    // Passing false keeps the object dormant, so AddComponent runs no hooks and the ids can be set
    // directly, without AddNamed.
    GameObject* root = s.CreateGameObject("root", nullptr, false);
    GameObject* child = s.CreateGameObject("child", root->transform(), false);
    root->AddComponent<Probe>()->id = "r";
    child->AddComponent<Early>()->id = "c";
    EXPECT_TRUE(journal.empty()) << "nothing runs while a loader assembles the hierarchy";
    // Wakes the whole hierarchy in one pass sorted by execution order: the child's Early at -5
    // goes before the parent's Probe. Each behaviour gets Awake and OnEnable together before the
    // next one begins.
    Scene::Activate(*root);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"c.Awake", "c.OnEnable", "r.Awake", "r.OnEnable"}));
    Runtime::SetExecutionOrder<Early>(0);
}

TEST_F(LifecycleTest, ObjectsMadeDuringAFrameStartBeforeTheirFirstTick) {
    GameObject* go = ActiveScene().CreateGameObject("a");
    AddNamed<Spawner>(go, "s");
    rt.Tick(1.f / 60.f);
    // "made" was created in s.Update: it wakes at once, but ticks only after its Start.
    auto it = std::find(journal.begin(), journal.end(), "made.OnEnable");
    ASSERT_NE(it, journal.end());
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "made.Update"), 0);
    // Drops the first frame's entries, so the searches below can only find a Start and an Update
    // from the second tick.
    journal.clear();
    rt.Tick(1.f / 60.f);
    auto start = std::find(journal.begin(), journal.end(), "made.Start");
    auto update = std::find(journal.begin(), journal.end(), "made.Update");
    // ASSERT stops the test here if an entry is missing; comparing an end iterator below would
    // prove nothing about the order.
    ASSERT_NE(start, journal.end());
    ASSERT_NE(update, journal.end());
    EXPECT_LT(start, update);
}

TEST_F(LifecycleTest, ParentActivationDrivesEnableHooksOfChildren) {
    Scene& s = ActiveScene();
    GameObject* parent = s.CreateGameObject("parent");
    GameObject* child = s.CreateGameObject("child", parent->transform());
    AddNamed<Probe>(child, "c");
    journal.clear();

    struct Case {
        const char* step;
        std::function<void()> act;
        std::vector<std::string> expected;
        bool childActiveInHierarchy;
    };
    // The rows run in sequence on the same two objects, each starting from the state the row
    // before left, so they can't be reordered or removed singly. A hook is expected only when the
    // probe's effective state flips: turning the child off under an inactive parent journals
    // nothing. Disabling the behaviour fires OnDisable but leaves the object active in the
    // hierarchy.
    std::vector<Case> cases = {
        {"parent off", [&] { parent->SetActive(false); }, {"c.OnDisable"}, false},
        {"child off while parent off", [&] { child->SetActive(false); }, {}, false},
        {"parent on, child still off", [&] { parent->SetActive(true); }, {}, false},
        {"child on", [&] { child->SetActive(true); }, {"c.OnEnable"}, true},
        {"behaviour disabled",
         [&] { child->GetComponent<Probe>()->SetEnabled(false); },
         {"c.OnDisable"},
         true},
        {"parent off with behaviour disabled", [&] { parent->SetActive(false); }, {}, false},
        {"parent on, behaviour enabled",
         [&] {
             // This alone fires nothing, because the behaviour is still disabled; the single
             // OnEnable comes from the next call.
             parent->SetActive(true);
             child->GetComponent<Probe>()->SetEnabled(true);
         },
         {"c.OnEnable"},
         true},
    };
    for (const Case& c : cases) {
        journal.clear();
        c.act();
        EXPECT_EQ(journal, c.expected) << c.step;
        EXPECT_EQ(child->activeInHierarchy(), c.childActiveInHierarchy) << c.step;
    }
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* go = ActiveScene().CreateGameObject("a");
    go->SetActive(false);
    go->AddComponent<Probe>()->id = "p";
    rt.Tick(0.1f);
    EXPECT_TRUE(journal.empty());
    go->SetActive(true);
    rt.Tick(0.1f);
    // The journal isn't cleared between the two ticks, so a count of one covers the whole test:
    // nothing early, nothing repeated.
    EXPECT_EQ(Filter(".Awake").size(), 1u);
    EXPECT_EQ(Filter(".Start").size(), 1u);
}

TEST_F(LifecycleTest, DisabledBehaviourStartsOnlyOnceEnabled) {
    GameObject* go = ActiveScene().CreateGameObject("a");
    go->SetActive(false);
    auto* p = go->AddComponent<Probe>();
    p->id = "p";
    // Disabled before the object is activated, so the probe is never both active and enabled until
    // SetEnabled(true) below. Start stays pending until then, and runs in the same tick as the
    // first Update.
    p->SetEnabled(false);
    go->SetActive(true);
    rt.Tick(0.1f);
    EXPECT_TRUE(Filter(".Start").empty());
    EXPECT_TRUE(Filter(".Update").empty());
    p->SetEnabled(true);
    rt.Tick(0.1f);
    EXPECT_EQ(Filter(".Start").size(), 1u);
    EXPECT_EQ(Filter(".Update").size(), 1u);
}

// A frame of 1/60 s is shorter than a 0.02 s step, so unused time has to carry over: the first
// frame yields no step, the second brings the total to about 0.033 s, giving one step with 0.013 s
// left.
TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    GameObject* go = ActiveScene().CreateGameObject("a");
    Add(go, "p");
    struct Case {
        float scale;
        float delta;
        int frames;
        // The last row expects 16 where a full second would hold 50 steps, so catching up after
        // one long frame must be capped.
        size_t fixedSteps;
    };
    // 0.02 s steps: 60 frames of 1/60 s make 50 steps; half speed makes 25; paused none.
    for (Case c : {Case{1.f, 1.f / 60.f, 60, 50}, Case{0.5f, 1.f / 60.f, 60, 25},
                   Case{0.f, 1.f / 60.f, 60, 0}, Case{1.f, 1.f, 1, 16}}) {
        Time::SetTimeScale(c.scale);
        journal.clear();
        for (int i = 0; i < c.frames; ++i) rt.Tick(c.delta);
        EXPECT_EQ(Filter(".FixedUpdate").size(), c.fixedSteps) << "scale " << c.scale;
    }
    Time::SetTimeScale(1.f);
}

TEST_F(LifecycleTest, PauseAndQuitHooksReachEveryLiveBehaviour) {
    struct PauseProbe : Behaviour {
        // Has no initial value, so it must be set before a pause or quit hook runs. PauseProbe
        // overrides no creation hook, so adding it to an active object doesn't read it.
        std::vector<std::string>* log;
        void OnApplicationPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
        void OnApplicationQuit() override { log->push_back("quit"); }
    };
    std::vector<std::string> log;
    auto* a = ActiveScene().CreateGameObject("a")->AddComponent<PauseProbe>();
    a->log = &log;
    rt.ApplicationPause(true);
    rt.ApplicationPause(false);
    // Quitting has to do two things: call the hook on the behaviour and leave quitRequested() true
    // afterwards.
    rt.ApplicationQuit();
    EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume", "quit"}));
    EXPECT_TRUE(rt.quitRequested());
}

}  // namespace
}  // namespace bb
