// Trigger enter/stay/exit sequences, who receives the hooks, their order, and hooks that change
// the world while they run.
#include <functional>

#include "physics_fixture.h"

namespace bb::testing {
namespace {

// Transform sets the object's position directly; MovePosition asks the rigidbody to go there in
// the next step, so it needs a body.
enum class MoveBy { Transform, MovePosition };

// What a case's action may change before a step. The pointers don't own anything.
struct Rig {
    GameObject* mover;
    GameObject* target;
    Collider* moverCollider;
    Collider* targetCollider;
};

struct TriggerCase {
    const char* name;
    BodyKind moverBody;
    MoveBy moveBy;
    bool moverTrigger;
    bool targetTrigger;
    // Zero keeps the mover at the origin, inside the target from the first step.
    float stepX;                              // the mover goes this far along x before each step
    // May be null, which leaves the function empty; the test checks before calling it.
    std::function<void(int step, Rig&)> act;  // whatever else happens before a step
    // The mover's hooks, one mark per step: '.' none, E enter, S stay, X exit.
    const char* expected;
};

// The mover (a sphere of radius 0.5) starts at x = -3.2 when it walks, else at 0; the target is a
// box of size 2 at the origin, so they overlap while |x| <= 1.5.
const TriggerCase kTriggerCases[] = {
    {"KinematicBodyWalkedThroughStaticTrigger", BodyKind::Kinematic, MoveBy::Transform, false, true,
     0.5f, nullptr, "....ESSSSSX."},
    {"KinematicBodyMovedThroughStaticTrigger", BodyKind::Kinematic, MoveBy::MovePosition, false,
     true, 0.5f, nullptr, "....ESSSSSX."},
    {"DynamicBodyMovedThroughStaticTrigger", BodyKind::Dynamic, MoveBy::MovePosition, false, true,
     0.5f, nullptr, "....ESSSSSX."},
    {"TriggerOnBodyWalkedThroughStaticSolid", BodyKind::Kinematic, MoveBy::Transform, true, false,
     0.5f, nullptr, "....ESSSSSX."},
    {"StaticColliderThroughStaticTriggerNeverFires", BodyKind::None, MoveBy::Transform, false, true,
     0.5f, nullptr, "............"},
    {"StaticTriggerThroughStaticTriggerNeverFires", BodyKind::None, MoveBy::Transform, true, true,
     0.5f, nullptr, "............"},
    {"SolidBodyThroughStaticSolidSendsNoTriggerHooks", BodyKind::Kinematic, MoveBy::Transform,
     false, false, 0.5f, nullptr, "............"},
    {"TargetSwitchedOffInsideThenOnAgain", BodyKind::Kinematic, MoveBy::Transform, false, true, 0.f,
     [](int step, Rig& r) {
         // Switching a collider off inside an overlap ends it silently: the marks go from S to
         // '.', with no X. Switched on again in step 4, it counts as a new contact and starts with
         // E.
         if (step == 2)
             r.targetCollider->SetEnabled(false);
         if (step == 4)
             r.targetCollider->SetEnabled(true);
     },
     "ES..ES"},
    {"MoverSwitchedOffInsideThenOnAgain", BodyKind::Kinematic, MoveBy::Transform, false, true, 0.f,
     [](int step, Rig& r) {
         if (step == 2)
             r.moverCollider->SetEnabled(false);
         if (step == 4)
             r.moverCollider->SetEnabled(true);
     },
     "ES..ES"},
    {"TargetDeactivatedInsideThenActivated", BodyKind::Kinematic, MoveBy::Transform, false, true,
     0.f,
     [](int step, Rig& r) {
         if (step == 2)
             r.target->SetActive(false);
         if (step == 4)
             r.target->SetActive(true);
     },
     "ES..ES"},
    {"TargetDestroyedInsideAtTheEndOfTheFrame", BodyKind::Kinematic, MoveBy::Transform, false, true,
     0.f,
     [](int step, Rig& r) {
         // The object lives until the end of the frame, so step 2 still gives a stay. After that
         // the contact is gone without an exit.
         if (step == 2)
             Destroy(r.target);
     },
     "ESS..."},
    {"TargetDestroyedInsideAtOnce", BodyKind::Kinematic, MoveBy::Transform, false, true, 0.f,
     [](int step, Rig& r) {
         // Gone before step 2 runs, so that step has no stay, and no exit follows either.
         if (step == 2)
             Runtime::Current().DestroyImmediate(r.target);
     },
     "ES...."},
};

class TriggerSequence : public PhysicsTest, public ::testing::WithParamInterface<TriggerCase> {};

// For the walking cases x is -3.2, -2.7, -2.2, -1.7, then -1.2 in step 4, the first within 1.5:
// enter. Steps 5 to 9 end at 1.3 and give five stays, and 1.8 in step 10 gives the exit. No
// position lies close to 1.5, so rounding can't shift a mark.
TEST_P(TriggerSequence, GivesTheExpectedHooksStepByStep) {
    const TriggerCase& c = GetParam();
    float startX = c.stepX != 0.f ? -3.2f : 0.f;
    Rig rig;
    rig.mover = Make("Mover", {startX, 0.f, 0.f});
    // Null when the case has no body. Those cases move by transform, so the pointer isn't used.
    Rigidbody* rb = Body(rig.mover, c.moverBody);
    rig.moverCollider = Sphere(rig.mover, 0.5f, c.moverTrigger);
    Log(rig.mover);
    rig.target = Make("Target", {0.f, 0.f, 0.f});
    rig.targetCollider = Box(rig.target, {2.f, 2.f, 2.f}, c.targetTrigger);
    Log(rig.target);

    std::string marks;
    // The expected string also sets the number of steps, one per mark.
    const int steps = static_cast<int>(std::string(c.expected).size());
    for (int step = 0; step < steps; ++step) {
        // Worked out from the start each time, so rounding errors don't add up over the steps.
        Vector3 at{startX + c.stepX * static_cast<float>(step), 0.f, 0.f};
        if (c.moveBy == MoveBy::MovePosition)
            rb->MovePosition(at);
        else
            rig.mover->transform()->SetPosition(at);
        if (c.act)
            c.act(step, rig);
        Step();
        std::string mark;
        // Only the mover's lines count. Any other hook of its, such as a collision, becomes '?',
        // and two hooks in one step add two marks, so both make the comparison fail.
        for (const std::string& line : Take()) {
            if (line == "Mover enter:Target")
                mark += 'E';
            else if (line == "Mover stay:Target")
                mark += 'S';
            else if (line == "Mover exit:Target")
                mark += 'X';
            else if (line.rfind("Mover ", 0) == 0)
                mark += '?';
        }
        marks += mark.empty() ? "." : mark;
    }
    EXPECT_EQ(marks, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerSequence, ::testing::ValuesIn(kTriggerCases),
                         [](const auto& info) { return std::string(info.param.name); });

using TriggerHooks = PhysicsTest;

// The body is on Player and the collider on its child Feet. Player has two logs, one of them
// disabled, and both must hear of the coin. The coin is told of Feet, the collider's object, not
// of the body's.
TEST_F(TriggerHooks, ReachEveryBehaviourOnBothObjectsAndTheBodysObjectEvenDisabled) {
    GameObject* player = Make("Player", {0.f, 0.f, 0.f});
    Body(player, BodyKind::Kinematic);
    Log(player);
    Log(player)->SetEnabled(false);
    GameObject* feet = ActiveScene().CreateGameObject("Feet", player->transform());
    Sphere(feet, 0.5f);
    Log(feet);
    GameObject* coin = Make("Coin", {0.f, 0.f, 0.f});
    Box(coin, {1.f, 1.f, 1.f}, true);
    Log(coin);

    Step();
    std::vector<std::string> got = Take();
    // Sorted because this test is about who receives the hooks, not in which order.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"Coin enter:Feet", "Feet enter:Coin",
                                             "Player enter:Coin", "Player enter:Coin"}));
}

// B and C share one place and overlap each other too, but neither has a body, so no hooks pass
// between them.
TEST_F(TriggerHooks, ComeInCreationOrderWithExitsBeforeEnters) {
    GameObject* mover = Make("Mover", {0.f, 0.f, 0.f});
    Body(mover, BodyKind::Kinematic);
    Sphere(mover, 0.5f);
    Log(mover);
    for (auto [name, x] : {std::pair{"A", 0.f}, {"B", 3.f}, {"C", 3.f}}) {
        GameObject* t = Make(name, {x, 0.f, 0.f});
        Box(t, {1.f, 1.f, 1.f}, true);
        Log(t);
    }
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Mover enter:A", "A enter:Mover"}));

    // One step from A straight into B and C (next to each other, like two bushes).
    mover->transform()->SetPosition({3.f, 0.f, 0.f});
    // The mover's sphere now spans x 2.5 to 3.5, out of A, which ends at 0.5, and into both B and
    // C. Exit and enters fall in the same step, which is what puts their order to the test.
    Step();
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"Mover exit:A", "A exit:Mover", "Mover enter:B",
                                        "B enter:Mover", "Mover enter:C", "C enter:Mover"}));
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Mover stay:B", "B stay:Mover", "Mover stay:C",
                                                "C stay:Mover"}));
}

// Runs an action from its trigger-enter hook.
class OnEnter : public Behaviour, public ContactListener {
public:
    // May be left empty; the hook then does nothing.
    std::function<void(Collider&)> action;
    void OnTriggerEnter(Collider& other) override {
        if (action)
            action(other);
    }
};

// All three objects overlap in the first step, so B's enter hooks are still waiting when A's
// action destroys it. Neither side of that contact may be told.
TEST_F(TriggerHooks, HookThatDestroysAnotherObjectDropsThatObjectsPendingHooks) {
    GameObject* mover = Make("Mover", {0.f, 0.f, 0.f});
    Body(mover, BodyKind::Kinematic);
    Sphere(mover, 0.5f);
    Log(mover);
    GameObject* a = Make("A", {0.f, 0.f, 0.f});
    Box(a, {1.f, 1.f, 1.f}, true);
    Log(a);
    GameObject* b = Make("B", {0.f, 0.f, 0.f});
    Box(b, {1.f, 1.f, 1.f}, true);
    Log(b);
    // Runs once: the second step sends A a stay, not an enter, so the pointer to the destroyed
    // object isn't used again.
    a->AddComponent<OnEnter>()->action = [b](Collider&) { Runtime::Current().DestroyImmediate(b); };

    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Mover enter:A", "A enter:Mover"}));
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Mover stay:A", "A stay:Mover"}));
}

TEST_F(TriggerHooks, HookThatSwitchesOffTheOtherColliderStillCompletesThatContact) {
    // The player's hook switches the egg's collider off (as a pick-up does); the egg still hears
    // of the contact that happened, and nothing follows it.
    GameObject* player = Make("Player", {0.f, 0.f, 0.f});
    Body(player, BodyKind::Kinematic);
    Sphere(player, 0.5f);
    Log(player);
    player->AddComponent<OnEnter>()->action = [](Collider& other) { other.SetEnabled(false); };
    GameObject* egg = Make("Egg", {0.f, 0.f, 0.f});
    Sphere(egg, 0.3f, true);
    Log(egg);

    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Player enter:Egg", "Egg enter:Player"}));
    // Three more steps bring neither a stay nor an exit, since the collider is off.
    Step(3);
    EXPECT_TRUE(Take().empty());
}

// The components are made before there is a world, must join it when it is added, and must live on
// after it is destroyed while the runtime keeps going.
TEST(PhysicsWorldAttachment, CollidersWaitForAWorldAndOutliveOne) {
    Runtime runtime;
    std::vector<std::string> journal;
    GameObject* mover = ActiveScene().CreateGameObject("Mover");
    mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
    mover->AddComponent<SphereCollider>();
    mover->AddComponent<ContactLog>()->journal = &journal;
    GameObject* zone = ActiveScene().CreateGameObject("Zone");
    zone->AddComponent<BoxCollider>()->SetIsTrigger(true);

    // No world: inert.
    runtime.Tick(0.02f);
    EXPECT_TRUE(journal.empty());
    // Without a world the static queries return an empty list.
    EXPECT_TRUE(Physics::OverlapSphere(vec3::zero, 1.f).empty());
    {
        // The inner scope destroys the world while the runtime and its objects are still alive.
        PhysicsWorld world;
        runtime.AddSystem(&world);
        EXPECT_EQ(PhysicsWorld::Of(runtime), &world);
        runtime.Tick(0.02f);
        // One line only, since Zone has no log of its own.
        EXPECT_EQ(journal, std::vector<std::string>{"Mover enter:Zone"});
        EXPECT_EQ(world.colliderCount(), 2);
        EXPECT_EQ(world.bodyCount(), 1);
    }
    // The world went first; the colliders are inert again and the runtime still ticks.
    EXPECT_EQ(PhysicsWorld::Of(runtime), nullptr);
    runtime.Tick(0.02f);
    EXPECT_TRUE(Physics::OverlapSphere(vec3::zero, 1.f).empty());
    // The world's end sends no exit for the contact that was open, so the journal still holds just
    // the enter.
    EXPECT_EQ(journal.size(), 1u);
}

// The opposite order of destruction: the world is declared outside the scope and outlives the
// runtime.
TEST(PhysicsWorldAttachment, RuntimeTornDownBeforeItsWorld) {
    PhysicsWorld world;
    {
        Runtime runtime;
        runtime.AddSystem(&world);
        GameObject* go = ActiveScene().CreateGameObject("Ball");
        go->AddComponent<SphereCollider>();
        go->AddComponent<Rigidbody>();
        runtime.Tick(0.02f);
        EXPECT_EQ(world.colliderCount(), 1);
    }
    // The colliders and bodies must have left the world as the runtime went, or it would be left
    // holding destroyed components.
    EXPECT_EQ(world.colliderCount(), 0);
    EXPECT_EQ(world.bodyCount(), 0);
}

}  // namespace
}  // namespace bb::testing
