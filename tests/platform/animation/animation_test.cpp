// Animators (parameters, transitions, triggers, events) and particle effects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/animation_types.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/particle_effect.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/reflect/type_registry.h"

namespace bb {
namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

// Tests animators and particle effects by ticking a bare runtime with fixed frame lengths, so
// times can be worked out as frames × dt. The animator tests share one controller, put together
// from transitions made by Go; they set parameters, tick, and read the current state or normalized
// time. The particle tests build one effect each and count its particles. In both, components are
// set up on an inactive object and then activated, since activation is what starts them.
AnimatorTransition Go(std::string from, std::string to, std::vector<AnimatorCondition> when) {
    AnimatorTransition t;
    t.from = std::move(from);
    t.to = std::move(to);
    t.conditions = std::move(when);
    return t;
}

// The player's model: idle and running, a fall and a wake-up, death from any state.
std::unique_ptr<AnimatorController> PlayerController() {
    auto c = std::make_unique<AnimatorController>();
    // Each parameter has a fixed type, and setting it as another type is refused with a warning.
    c->parameters = {{"isRunning", Type::Bool}, {"isDead", Type::Bool},  {"fall", Type::Trigger},
                     {"wakeUp", Type::Trigger}, {"CamPosId", Type::Int}, {"speed", Type::Float}};
    // Each entry gives the name, the length in seconds and whether it loops. Tests reach Idle as
    // states[0] and Run as states[1], so the order must stay.
    c->states = {{"Idle", 1.f, true}, {"Run", 0.5f, true},  {"Fall", 2.f, false},
                 {"Down", 1.f, true}, {"Dead", 1.f, false}, {"Cam2", 1.f, true}};
    c->defaultState = "Idle";
    // Run has two ways back to Idle: isRunning going false, or speed below 0.1 while isRunning is
    // still true. A test that stays in Run for several frames therefore has to raise speed as
    // well.
    c->transitions = {
        Go("Idle", "Run", {{"isRunning", Mode::If}}),
        Go("Run", "Idle", {{"isRunning", Mode::IfNot}}),
        Go("Idle", "Fall", {{"fall", Mode::If}}),
        Go("Down", "Idle", {{"wakeUp", Mode::If}}),
        Go("Idle", "Cam2", {{"CamPosId", Mode::Equals, 2.f}}),
        Go("Run", "Idle", {{"speed", Mode::Less, 0.1f}, {"isRunning", Mode::If}}),
    };
    // Has no condition: exit time 1 lets the fall play to its end, 2 s, before Down follows.
    AnimatorTransition landed = Go("Fall", "Down", {});
    landed.hasExitTime = true;
    landed.exitTime = 1.f;
    c->transitions.push_back(landed);
    // The empty source goes with anyState, so death can be reached from whichever state is
    // playing.
    AnimatorTransition death = Go("", "Dead", {{"isDead", Mode::If}});
    death.anyState = true;
    c->transitions.push_back(death);
    c->SetName("Player");
    return c;
}

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        GameObject* go = ActiveScene().CreateGameObject("Model");
        go->SetActive(false);
        anim = go->AddComponent<Animator>();
        anim->controller = controller.get();
        go->SetActive(true);
    }
    void Frames(int n, float dt = 0.02f) {
        for (int i = 0; i < n; ++i) rt.Tick(dt);
    }
    Runtime rt;
    // Owns the controller that anim merely points to. Tests edit it in place and the running
    // animator sees the change.
    std::unique_ptr<AnimatorController> controller = PlayerController();
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ControllerIsSound) {
    EXPECT_TRUE(controller->Check().empty());
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatTakesIt) {
    EXPECT_EQ(anim->currentStateName(), "Idle");
    anim->SetTrigger("wakeUp");  // nothing in Idle takes it: it stays set
    anim->SetTrigger("fall");
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Fall");
    EXPECT_FALSE(anim->GetBool("fall")) << "consumed";
    EXPECT_TRUE(anim->GetBool("wakeUp")) << "still waiting for a transition";
    Frames(100);  // 2 s: the fall ends (exit time), then the waiting trigger wakes it up
    EXPECT_EQ(anim->currentStateName(), "Down");
    // Down was entered in the last frame although wakeUp was already set; leaving it takes a frame
    // of its own.
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_FALSE(anim->GetBool("wakeUp"));
    anim->SetTrigger("fall");
    // Withdrawn before a frame could use it, so the animator stays in Idle.
    anim->ResetTrigger("fall");
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ConditionsOnBoolsIntsAndFloats) {
    struct Step {
        const char* what;
        std::function<void(Animator&)> set;
        const char* state;
    };
    // Each row starts from the state and parameters the row before it left. After "slow while
    // running" the animator is in Idle with isRunning still true; "stop" clears it before the next
    // frame, so Run is not entered again.
    const std::vector<Step> steps = {
        {"run", [](Animator& a) { a.SetBool("isRunning", true); }, "Run"},
        {"keep running while fast", [](Animator& a) { a.SetFloat("speed", 1.f); }, "Run"},
        {"slow while running", [](Animator& a) { a.SetFloat("speed", 0.05f); }, "Idle"},
        {"stop", [](Animator& a) { a.SetBool("isRunning", false); }, "Idle"},
        {"camera 1", [](Animator& a) { a.SetInteger("CamPosId", 1); }, "Idle"},
        {"camera 2", [](Animator& a) { a.SetInteger("CamPosId", 2); }, "Cam2"},
        {"death from any state", [](Animator& a) { a.SetBool("isDead", true); }, "Dead"},
        {"no re-entry while dead", [](Animator& a) { a.SetBool("isDead", true); }, "Dead"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.set(*anim);
        Frames(1);
        EXPECT_EQ(anim->currentStateName(), s.state);
    }
    // Dead lasts 1 s and was entered one row earlier, so the last frame adds 0.02 / 1. Entering it
    // again would have put the time back to 0.
    EXPECT_NEAR(anim->normalizedTime(), 0.02f, 1e-4f) << "entered once, not every frame";
}

TEST_F(AnimatorTest, NormalizedTimeFollowsLengthSpeedAndLoop) {
    anim->Play("Fall");  // 2 s, not looping
    // 25 frames of 0.02 s are 0.5 s, a quarter of the 2 s fall.
    Frames(25);
    EXPECT_NEAR(anim->normalizedTime(), 0.25f, 1e-4f);
    // At double speed the next 0.5 s counts as 1 s, half the fall: 0.25 + 0.5 = 0.75.
    anim->speed = 2.f;
    Frames(25);
    EXPECT_NEAR(anim->normalizedTime(), 0.75f, 1e-4f);
    // Without this the exit-time transition would move on to Down. The 50 frames that follow would
    // reach 1.75, and the time is held at 1.
    anim->controller->transitions.clear();
    Frames(50);
    EXPECT_EQ(anim->normalizedTime(), 1.f) << "a play that does not loop holds its end";
    anim->Play("Run");  // 0.5 s, looping
    // 0.6 s at speed 2 is 1.2 s of a 0.5 s state, or 2.4 plays; a looping state goes on counting
    // whole loops.
    Frames(30);
    EXPECT_NEAR(anim->normalizedTime(), 2.4f, 1e-3f);
}

TEST_F(AnimatorTest, UnknownNamesAreWarnedOnceAndIgnored) {
    LogCapture log;
    anim->SetBool("isFlying", true);
    anim->SetBool("isFlying", true);
    // The name exists but as a bool, so the call is refused and isRunning stays false.
    anim->SetInteger("isRunning", 3);
    anim->Play("Swim");
    EXPECT_FALSE(anim->GetBool("isFlying"));
    EXPECT_FALSE(anim->GetBool("isRunning"));
    EXPECT_EQ(anim->currentStateName(), "Idle");
    int flying = 0;
    // Adds 1 for each line that names the parameter; two calls must leave one warning.
    for (const LogLine& l : log.Lines()) flying += l.text.find("'isFlying'") != std::string::npos;
    EXPECT_EQ(flying, 1);
    EXPECT_TRUE(log.Contains("parameter 'isRunning' is a bool, not a int"));
    EXPECT_TRUE(log.Contains("no state 'Swim'"));
}

TEST_F(AnimatorTest, BareAnimatorTakesAnyParameterAndState) {
    // With no controller there is nothing to check names against, so parameters come into being
    // when set and one never set reads as false.
    auto* bare = ActiveScene().CreateGameObject("Spikes")->AddComponent<Animator>();
    bare->SetBool("isActive", true);
    bare->SetInteger("CamPosId", 3);
    bare->Play("spike idle");
    EXPECT_TRUE(bare->GetBool("isActive"));
    EXPECT_EQ(bare->GetInteger("CamPosId"), 3);
    EXPECT_EQ(bare->currentStateName(), "spike idle");
    EXPECT_FALSE(bare->GetBool("isNotActive"));
}

TEST_F(AnimatorTest, StepsAfterTheGamesBehavioursInTheSameFrame) {
    struct Faller : Behaviour {
        Animator* target = nullptr;
        // Sets the trigger during the frame. A single tick is enough to reach Fall, which holds
        // just when the animator steps after Update.
        void Update() override { target->SetTrigger("fall"); }
    };
    GameObject* go = ActiveScene().CreateGameObject("Game");
    // Keeps Update from running until target is set.
    go->SetActive(false);
    go->AddComponent<Faller>()->target = anim;
    go->SetActive(true);
    Frames(1);
    EXPECT_EQ(anim->currentStateName(), "Fall");
}

TEST_F(AnimatorTest, EnablingAgainStartsOver) {
    anim->SetBool("isRunning", true);
    Frames(1);
    // Without keepStateOnDisable, switching off and on loses both the state and the parameters.
    anim->SetEnabled(false);
    anim->SetEnabled(true);
    EXPECT_EQ(anim->currentStateName(), "Idle");
    EXPECT_FALSE(anim->GetBool("isRunning"));
    anim->keepStateOnDisable = true;
    anim->SetBool("isRunning", true);
    Frames(1);
    // This time the whole object is switched off instead of the component, and the flag set above
    // preserves Run.
    anim->gameObject()->SetActive(false);
    anim->gameObject()->SetActive(true);
    EXPECT_EQ(anim->currentStateName(), "Run");
}

// Receives animation events.
class Fader : public Behaviour {
public:
    // Keeps the calls in the order they arrive, so the test can check order and count together.
    std::vector<std::string> heard;
    void FadeDone() { heard.push_back("done"); }
    void LoadScene(int index) { heard.push_back("load " + std::to_string(index)); }
};

TEST_F(AnimatorTest, EventsCallOperationsOnTheSameObjectOncePerLoop) {
    TypeRegistry reg;
    RegisterCoreTypes(reg);
    RegisterAnimationTypes(reg);
    // Events name their function as text, so the methods have to be registered as operations under
    // those names, and the registry handed to the animator, before an event can reach them.
    reg.Class<Fader, Behaviour>("Fader")
        .Operation("FadeDone", &Fader::FadeDone)
        .Operation<int>("LoadScene", &Fader::LoadScene);
    auto* fader = anim->gameObject()->AddComponent<Fader>();
    anim->SetRegistry(&reg);
    // A reference into the controller in use, so events assigned here take effect without setting
    // the controller again.
    AnimatorState& idle = controller->states[0];  // 1 s, looping
    AnimationEvent start;
    start.time = 0.f;
    start.function = "FadeDone";
    AnimationEvent half;
    half.time = 0.5f;
    half.function = "LoadScene";
    half.argument = AnimationEventArgument::Int;
    half.intParameter = 3;
    idle.events = {start, half};
    // Starts Idle afresh now that it has events, so the one at time 0 is met as well.
    anim->Play("Idle");
    // In 2.6 s of a 1 s loop, time 0 is met at 0, 1 and 2 s and the half at 0.5, 1.5 and 2.5 s,
    // which makes three pairs.
    Frames(130, 0.02f);  // 2.6 s
    EXPECT_EQ(fader->heard,
              (std::vector<std::string>{"done", "load 3", "done", "load 3", "done", "load 3"}));
    LogCapture log;
    idle.events = {AnimationEvent{0.75f, "Nobody"}};
    // Carries on from 2.6 s to 2.8 s, across the event at 0.75 of the third loop.
    Frames(10);
    EXPECT_TRUE(log.Contains("animation event 'Nobody' in state 'Idle' reached no operation"));
}

// A run that carries its runner: the state's root motion moves the named root along the root's
// own facing, scaled by the animator's and the state's speed; a still state moves nothing.
TEST_F(AnimatorTest, RootMotionCarriesTheRootAlongItsFacing) {
    controller->states[1].rootMotion = {0.f, 0.f, 4.f};  // Run: 4 units a second forward
    controller->states[1].speed = 0.5f;
    GameObject* root = ActiveScene().CreateGameObject("Fox");
    // The model hangs below the root that is to move, so its local position shows whether it moved
    // on its own as well.
    anim->transform()->SetParent(root->transform());
    anim->rootMotionTarget = root->transform();
    // A quarter turn about the vertical axis makes forward motion along z come out along x.
    root->transform()->SetEulerAngles({0.f, 90.f, 0.f});  // facing +x
    Frames(50);                                           // one second idle
    EXPECT_NEAR(glm::length(root->transform()->position()), 0.f, 1e-5f) << "idle stays put";
    anim->SetFloat("speed", 1.f);  // (a slow run would drop back to idle)
    anim->SetBool("isRunning", true);
    Frames(1);
    ASSERT_TRUE(anim->IsInState("Run"));
    // Taken after the frame that entered Run, so the distance covers just the 50 frames below.
    const Vector3 start = root->transform()->position();
    anim->speed = 2.f;
    Frames(50);
    const Vector3 moved = root->transform()->position() - start;
    // The tolerance is a little more than one frame's travel, 4 × 0.02 = 0.08.
    EXPECT_NEAR(moved.x, 4.f * 0.5f * 2.f, 0.1f) << "4 × state speed 0.5 × animator speed 2";
    EXPECT_NEAR(moved.z, 0.f, 1e-3f);
    EXPECT_NEAR(glm::length(anim->transform()->localPosition()), 0.f, 1e-5f)
        << "the model stays on its root";
}

TEST(AnimatorControllerCheck, ReportsWhatADesignerMustFix) {
    AnimatorController c;
    c.parameters = {{"go", Type::Trigger}, {"n", Type::Int}};
    c.states = {{"A", 1.f}, {"B", 0.f}};
    c.defaultState = "C";
    // Each transition breaks one rule: the state Z does not exist, n is an int tested as a bool,
    // and "missing" is not declared.
    c.transitions = {Go("A", "Z", {{"go", Mode::If}}), Go("A", "B", {{"n", Mode::If}}),
                     Go("A", "B", {{"missing", Mode::If}})};
    // Lacks a condition, which an any-state transition must have.
    AnimatorTransition any = Go("", "A", {});
    any.anyState = true;
    c.transitions.push_back(any);
    const std::vector<std::string> problems = c.Check();
    // Looks for a fragment, so the wording around it may change.
    auto mentions = [&](const std::string& s) {
        for (const auto& p : problems)
            if (p.find(s) != std::string::npos)
                return true;
        return false;
    };
    // Default state, length of B and the four transitions make six; an exact count also catches a
    // rule reported twice.
    EXPECT_EQ(problems.size(), 6u);
    EXPECT_TRUE(mentions("default state 'C'"));
    EXPECT_TRUE(mentions("state 'B' has a length of 0"));
    EXPECT_TRUE(mentions("no state 'Z'"));
    EXPECT_TRUE(mentions("parameter 'n' cannot be tested that way"));
    EXPECT_TRUE(mentions("no parameter 'missing'"));
    EXPECT_TRUE(mentions("any-state transition needs a condition"));
}

class ParticleTest : public ::testing::Test {
protected:
    // The settings go in while the object is inactive, because the effect begins to play on
    // activation.
    ParticleEffect* Make(bool loop, float duration, float rate, int burst, float lifetime) {
        GameObject* go = ActiveScene().CreateGameObject("Splash");
        go->SetActive(false);
        auto* fx = go->AddComponent<ParticleEffect>();
        fx->loop = loop;
        fx->duration = duration;
        fx->emissionRate = rate;
        fx->burstCount = burst;
        fx->startLifetime = lifetime;
        go->SetActive(true);
        return fx;
    }
    void Frames(int n) {
        // Frames here are 0.05 s, not the 0.02 s of the animator tests, so 20 make a second.
        for (int i = 0; i < n; ++i) rt.Tick(0.05f);
    }
    Runtime rt;
};

TEST_F(ParticleTest, EmitsAtItsRateAndBurstsEachCycle) {
    // The lifetime of 5 s outlasts the test, so no particle dies and the counts simply add up: 4 +
    // 5 = 9 after half a second, then 5 more and a second burst of 4 make 18.
    ParticleEffect* fx = Make(true, 1.f, 10.f, 4, 5.f);
    EXPECT_TRUE(fx->isPlaying()) << "plays on awake";
    Frames(10);  // 0.5 s: the burst and 5 from the rate
    EXPECT_EQ(fx->particleCount(), 9);
    Frames(10);  // 1 s: a new cycle, a new burst
    EXPECT_EQ(fx->particleCount(), 18);
    std::vector<ParticleDraw> drawn;
    fx->CollectParticles(drawn);
    EXPECT_EQ(drawn.size(), 18u);
    EXPECT_GT(fx->particles()[0].position.y, 0.f) << "they fly up";
    // Another second would add 10 and a burst of 4 to the 18; the limit stops the count at 20.
    fx->maxParticles = 20;
    Frames(20);
    EXPECT_EQ(fx->particleCount(), 20);
}

TEST_F(ParticleTest, StopLetsParticlesDieOutAndAOneShotPlayEndsByItself) {
    ParticleEffect* fx = Make(true, 1.f, 10.f, 0, 0.5f);
    Frames(10);
    const int alive = fx->particleCount();
    EXPECT_GT(alive, 0);
    // Ends emission and playing at once, while isAlive stays true as long as particles remain.
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());
    EXPECT_TRUE(fx->isAlive());
    Frames(1);
    EXPECT_LE(fx->particleCount(), alive) << "no new particles";
    // With the frame before, 0.55 s have passed since Stop, longer than the 0.5 s lifetime.
    Frames(10);
    EXPECT_EQ(fx->particleCount(), 0);
    fx->Play();
    // 0.2 s at 10 a second makes about two particles for StopAndClear to remove at once.
    Frames(4);
    fx->StopAndClear();
    EXPECT_EQ(fx->particleCount(), 0);

    // Does not loop, so it ends without a Stop. Unlike the stopped effect above, it still counts
    // as playing until its last particle is gone.
    ParticleEffect* once = Make(false, 0.5f, 10.f, 2, 0.3f);
    Frames(10);  // 0.5 s: emission over
    EXPECT_FALSE(once->isEmitting());
    EXPECT_TRUE(once->isPlaying()) << "its last particles still live";
    // 0.35 s, longer than the 0.3 s that the last particles can live.
    Frames(7);
    EXPECT_EQ(once->particleCount(), 0);
    EXPECT_FALSE(once->isPlaying());
}

}  // namespace
}  // namespace bb
