// Destroy, Ref, scenes, look-ups, instantiation.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/routines/timer_service.h"

namespace bb {
namespace {

// A behaviour with one plain value, one reference to another object and an optional destruction
// counter. Neither pointer is owned, and the counter must outlive the marker that points to it.
struct Marker : Behaviour {
    int value = 0;
    GameObject* other = nullptr;
    int* destroyed = nullptr;
    void OnDestroy() override {
        // Most tests leave the counter null, and their markers are destroyed too.
        if (destroyed)
            ++*destroyed;
    }
};

// A component no cloner knows.
struct Uncopyable : Component {};

// Teaches Instantiate to copy a Marker: the first function makes an empty one, the second fills it
// from the original. The destruction counter is left out on purpose of the copy, so a copied
// marker starts with a null counter and counts nothing.
void RegisterMarkerCloner() {
    Runtime::SetCloner(
        typeid(Marker),
        ComponentCloner{[] { return std::make_unique<Marker>(); },
                        [](const Component& from, Component& to, const CloneContext& ctx) {
                            // These casts are unchecked; they hold because the cloner is
                            // registered under typeid(Marker).
                            auto& f = static_cast<const Marker&>(from);
                            auto& t = static_cast<Marker&>(to);
                            t.value = f.value;
                            // Copying the raw pointer would leave the copy pointing into the
                            // original. Remap swaps in the matching copied object and hands back
                            // pointers that lead outside the copied hierarchy.
                            t.other = ctx.Remap(f.other);
                        },
                        PhasesOf<Marker>()});
}

// GoogleTest builds a new fixture for each test, so each one starts with its own Runtime and none
// of the objects of the test before.
class ObjectsTest : public ::testing::Test {
protected:
    Runtime rt;
};

TEST_F(ObjectsTest, RefTurnsFalseAfterDeferredDestroy) {
    GameObject* go = ActiveScene().CreateGameObject("a");
    auto* m = go->AddComponent<Marker>();
    Ref<GameObject> ref(go);
    Ref<Marker> mref(m);
    // Destroy only schedules the removal; Tick carries it out. After that tick the raw pointers
    // dangle, so only the Refs may be asked. The marker's Ref turns false because components go
    // with their object.
    rt.Destroy(go);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    rt.Tick(0.01f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(mref);
    EXPECT_EQ(ActiveScene().Find("a"), nullptr);
}

TEST_F(ObjectsTest, DelayedDestroyUsesScaledTime) {
    GameObject* go = ActiveScene().CreateGameObject("a");
    Ref<GameObject> ref(go);
    rt.Destroy(go, 0.5f);
    // Four ticks make 0.4 of the 0.5 seconds. The twenty paused ticks add nothing, and the single
    // tick after them completes the delay.
    for (int i = 0; i < 4; ++i) rt.Tick(0.1f);
    EXPECT_TRUE(ref);
    Time::SetTimeScale(0.f);
    for (int i = 0; i < 20; ++i) rt.Tick(0.1f);
    EXPECT_TRUE(ref) << "paused time does not count";
    Time::SetTimeScale(1.f);
    rt.Tick(0.1f);
    EXPECT_FALSE(ref);
}

TEST_F(ObjectsTest, DestroyTakesChildrenAndComponentsAlone) {
    Scene& s = ActiveScene();
    GameObject* parent = s.CreateGameObject("parent");
    GameObject* child = s.CreateGameObject("child", parent->transform());
    int destroyed = 0;
    child->AddComponent<Marker>()->destroyed = &destroyed;
    auto* lone = parent->AddComponent<Marker>();
    lone->destroyed = &destroyed;
    Ref<Marker> loneRef(lone);
    // Removing one component runs its OnDestroy once and leaves the object and the child's marker
    // alone. The second count comes later, when destroying the parent takes the child with it.
    rt.Destroy(lone);
    rt.Tick(0.01f);
    EXPECT_FALSE(loneRef);
    EXPECT_EQ(destroyed, 1);
    EXPECT_NE(s.Find("parent"), nullptr) << "destroying a component keeps its object";
    // The Ref has to be made while the child still exists.
    Ref<GameObject> childRef(child);
    rt.Destroy(parent);
    rt.Tick(0.01f);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(s.objectCount(), 0);
}

TEST_F(ObjectsTest, SceneChangeDestroysObjectsDropsTimersKeepsPersistent) {
    SceneManager& sm = rt.scenes();
    // Scenes are numbered in the order they are registered, so A is 0 and B is 1, which is why
    // LoadScene(1) below brings up B. Each loader fills the scene it is given and returns true for
    // success.
    sm.Register("A", [](Scene& s) {
        s.CreateGameObject("fromA");
        return true;
    });
    sm.Register("B", [](Scene& s) {
        s.CreateGameObject("fromB");
        return true;
    });
    EXPECT_TRUE(sm.LoadScene("A"));
    rt.Tick(0.01f);
    EXPECT_EQ(sm.activeScene().name(), "A");
    GameObject* kept = sm.activeScene().CreateGameObject("kept");
    DontDestroyOnLoad(*kept);
    Ref<GameObject> fromA(sm.Find("fromA"));
    bool fired = false;
    // Due in 0.1 seconds, the timer is still pending after the 0.01 tick that changes the scene.
    // The twenty ticks further down run 2 seconds past that, enough for it to fire if it had
    // survived.
    Timers::After(0.1f, [&] { fired = true; });
    EXPECT_TRUE(sm.LoadScene(1));
    rt.Tick(0.01f);
    EXPECT_EQ(sm.activeScene().name(), "B");
    EXPECT_EQ(sm.activeScene().buildIndex(), 1);
    EXPECT_FALSE(fromA);
    EXPECT_NE(sm.Find("kept"), nullptr);
    EXPECT_NE(sm.Find("fromB"), nullptr);
    for (int i = 0; i < 20; ++i) rt.Tick(0.1f);
    EXPECT_FALSE(fired) << "timers die with the scene";
    // An unregistered name is refused with false.
    EXPECT_FALSE(sm.LoadScene("Nowhere"));
}

TEST_F(ObjectsTest, FindByNamePathTagAndType) {
    Scene& s = ActiveScene();
    GameObject* canvas = s.CreateGameObject("Canvas");
    GameObject* hud = s.CreateGameObject("HUD", canvas->transform());
    GameObject* text = s.CreateGameObject("CoinText", hud->transform());
    text->SetTag("money");
    text->AddComponent<Marker>()->value = 7;
    // A name with slashes is followed as a path from parent to child, while a bare name matches at
    // any depth.
    EXPECT_EQ(s.Find("Canvas/HUD/CoinText"), text);
    EXPECT_EQ(s.Find("CoinText"), text);
    EXPECT_EQ(s.FindWithTag("money"), text);
    ASSERT_NE(FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>()->value, 7);
    // Only the HUD is switched off. The text below keeps its own flag but is inactive through its
    // parent, and that is what hides it from the ordinary look-ups.
    hud->SetActive(false);
    EXPECT_EQ(s.Find("Canvas/HUD/CoinText"), nullptr) << "look-ups see active objects";
    EXPECT_EQ(s.FindWithTag("money"), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(FindObjectOfType<Marker>(true), nullptr);
    EXPECT_EQ(s.FindIncludingInactive("Canvas/HUD/CoinText"), text);
}

TEST_F(ObjectsTest, InstantiateCopiesHierarchyAndRemapsInternalReferences) {
    RegisterMarkerCloner();
    Scene& s = ActiveScene();
    GameObject* outside = s.CreateGameObject("outside");
    GameObject* original = s.CreateGameObject("hen");
    original->SetTag("Enemy");
    GameObject* eye = s.CreateGameObject("eye", original->transform());
    eye->transform()->SetLocalPosition({0, 1, 0});
    auto* m = original->AddComponent<Marker>();
    m->value = 3;
    // One reference stays inside the copied hierarchy and the other, set on the eye, leads out of
    // it, so both outcomes of Remap are covered.
    m->other = eye;
    auto* m2 = eye->AddComponent<Marker>();
    m2->other = outside;

    GameObject* copy = rt.Instantiate(*original, {10, 0, 0}, Identity());
    ASSERT_NE(copy, original);
    EXPECT_EQ(copy->name(), "hen");
    EXPECT_EQ(copy->tag(), "Enemy");
    auto* cm = copy->GetComponent<Marker>();
    ASSERT_NE(cm, nullptr);
    EXPECT_EQ(cm->value, 3);
    // The eye is looked up through the copy's transform because original and copy use the same
    // names, and a search of the scene could return the wrong one.
    GameObject* copyEye = copy->transform()->Find("eye")->gameObject();
    EXPECT_EQ(cm->other, copyEye) << "a reference inside the copy points into the copy";
    EXPECT_EQ(copyEye->GetComponent<Marker>()->other, outside) << "outside references stay";
    // The given position applies to the root. The eye keeps its local offset (0, 1, 0), so it
    // lands at (10, 1, 0).
    EXPECT_FLOAT_EQ(copyEye->transform()->position().x, 10.f);
    EXPECT_FLOAT_EQ(copyEye->transform()->position().y, 1.f);
}

TEST_F(ObjectsTest, InstantiateKeepsFlagsAndLeavesOutWhatCannotBeCopied) {
    RegisterMarkerCloner();
    Scene& s = ActiveScene();
    GameObject* original = s.CreateGameObject("crate");
    original->SetLayer(5);
    original->AddComponent<Marker>()->SetEnabled(false);
    // No cloner is registered for this type, so Instantiate must log it, skip it and still copy
    // the rest.
    original->AddComponent<Uncopyable>();
    GameObject* lid = s.CreateGameObject("lid", original->transform());
    lid->SetActive(false);
    lid->AddComponent<Marker>();

    // The capture has to be in place before Instantiate runs, or the message would be missed.
    LogCapture log;
    GameObject* copy = rt.Instantiate(*original, {0, 0, 0}, Identity());
    EXPECT_TRUE(log.Contains("'crate' has a component of a type that cannot be copied"));
    EXPECT_EQ(copy->GetComponent<Uncopyable>(), nullptr) << "left out, the rest copied";
    ASSERT_NE(copy->GetComponent<Marker>(), nullptr);
    EXPECT_FALSE(copy->GetComponent<Marker>()->enabled()) << "a disabled behaviour stays off";
    EXPECT_EQ(copy->layer(), 5);
    GameObject* copyLid = copy->transform()->Find("lid")->gameObject();
    EXPECT_FALSE(copyLid->activeSelf());
    EXPECT_FALSE(copyLid->activeInHierarchy()) << "an inactive child is not woken by the copy";
    // The copied root is active, so the lid is inactive only through its own copied flag.
    EXPECT_TRUE(copy->activeInHierarchy());
}

}  // namespace
}  // namespace bb
