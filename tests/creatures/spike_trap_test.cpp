// Spike traps: the rise-and-fall schedule, pausing, the spikes' single steps, the development
// keys, and the shipped trap rising out of the ground under a player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "creatures/spike_controller.h"
#include "frontend/dev_mode.h"
#include "frontend/game_types.h"
#include "platform/animation/animator.h"
#include "platform/content/asset_database.h"
#include "platform/content/template.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/input/input_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace {

using bb::Vector3;

// A trap built in code: the controller on the root, one spike with the animator below it.
struct Trap {
    // Declared before the runtime, so it is destroyed after it: the runtime holds a pointer to
    // this system until its own teardown is over.
    bb::InputSystem input;
    bb::Runtime rt;
    SpikeController* controller = nullptr;
    bb::Animator* anim = nullptr;
    Spike* spike = nullptr;
    float now = 0.f;  // seconds of ticks so far

    // Spike and animator are in place below the root before the controller is added. The root is
    // off while the interval and duration are set, so the controller first becomes active with the
    // test's values. The spikes start at -2.5, one 5-unit step below their raised height of 2.5.
    Trap(float interval, float duration) {
        rt.AddSystem(&input);
        bb::GameObject* root = bb::ActiveScene().CreateGameObject("Trap");
        bb::GameObject* spikes = bb::ActiveScene().CreateGameObject("Spikes", root->transform());
        spikes->transform()->SetLocalPosition({0, -2.5f, 0});
        spike = spikes->AddComponent<Spike>();
        anim = spikes->AddComponent<bb::Animator>();
        root->SetActive(false);
        controller = root->AddComponent<SpikeController>();
        controller->intervalTime = interval;
        controller->duration = duration;
        root->SetActive(true);
    }
    // The time scale is global and outlives the trap, so a test that paused the game must not
    // leave the next one frozen.
    ~Trap() { bb::Time::SetTimeScale(1.f); }

    // The clock adds the full step even at time scale 0, so `now` runs ahead of game time by the
    // length of any pause.
    void Tick(float dt) {
        rt.Tick(dt);
        now += dt;
    }
    // Ticks until `until` seconds, noting when the spikes go up and when they come down.
    void Record(float until, float dt, std::vector<float>& rises, std::vector<float>& falls) {
        // The limit is counted from the trap's construction, not from this call, and the lists are
        // only appended to, so a test can record in several stretches. A change is noted at the
        // end of its tick; a rise and fall inside one tick would go unseen.
        bool was = controller->spikeActive;
        // The half step of slack keeps rounding in the summed clock from adding one tick too many.
        while (now < until - dt * 0.5f) {
            Tick(dt);
            if (controller->spikeActive != was)
                (controller->spikeActive ? rises : falls).push_back(now);
            was = controller->spikeActive;
        }
    }
};

void ExpectTimes(const std::vector<float>& got, const std::vector<float>& want, float tolerance,
                 const std::string& what) {
    // A wrong count leaves this helper before the loop can index past the end of `got`; the
    // calling test carries on.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << what << " #" << i;
}

TEST(SpikeTrapTest, SpikesRiseEveryIntervalAndFallDurationLater) {
    struct Case {
        float interval, duration, dt, until, tolerance;
        std::vector<float> rises, falls;  // falls left empty: not checked
    };
    // A power of two is exact in binary, so summing these steps adds no rounding error to the
    // recorded times.
    const float f64 = 1.f / 64.f;
    // Periods run from rise to rise, not from the fall. With interval 2 and duration 3, rises are
    // due at 2, 4, 6 and falls at 5, 7, 9; the rise at 4 finds the spikes already up, so no change
    // is recorded there. With interval 1 and steps of 0.3, four steps are needed, which gives 1.2.
    const Case cases[] = {
        {3, 1, f64, 10.5f, 2.1f * f64, {3, 6, 9}, {4, 7, 10}},
        // Cycles overlap: each cycle's fall lowers the spikes while the next one still waits.
        {2, 3, f64, 11.5f, 2.1f * f64, {2, 6, 8, 10}, {5, 7, 9, 11}},
        // What runs past zero is dropped: the period is the interval rounded up to whole frames.
        {1, 0.5f, 0.3f, 4.f, 0.01f, {1.2f, 2.4f, 3.6f}, {}},
    };
    for (const Case& c : cases) {
        Trap t(c.interval, c.duration);
        std::vector<float> rises, falls;
        // This tick lets the components start before the idle state is read. It is shorter than
        // every interval, and the clock counts it, so the expected times still hold.
        t.Tick(c.dt);
        EXPECT_EQ(t.anim->currentStateName(), "spike idle");
        EXPECT_FALSE(t.anim->GetBool("isActive"))
            << "both bools keep their defaults until the first rise";
        EXPECT_FALSE(t.anim->GetBool("isNotActive"));
        t.Record(c.until, c.dt, rises, falls);
        const std::string what =
            "interval " + std::to_string(c.interval) + ", duration " + std::to_string(c.duration);
        ExpectTimes(rises, c.rises, c.tolerance, what + " rises");
        if (!c.falls.empty())
            ExpectTimes(falls, c.falls, c.tolerance, what + " falls");
        // The animator's bools always say the opposite of each other once set.
        EXPECT_EQ(t.anim->GetBool("isActive"), t.controller->spikeActive);
        // The rows end in both states: the first two after a fall, the third at 3.9, after the
        // rise at 3.6 and before its fall is due.
        EXPECT_EQ(t.anim->GetBool("isNotActive"), !t.controller->spikeActive);
    }
}

TEST(SpikeTrapTest, APausedGameHoldsTheSpikesWhereTheyAre) {
    const float dt = 1.f / 64.f;
    Trap t(3, 1);
    std::vector<float> rises, falls;
    t.Record(2.f, dt, rises, falls);
    bb::Time::SetTimeScale(0.f);
    t.Record(7.f, dt, rises, falls);  // five seconds paused, down
    EXPECT_TRUE(rises.empty());
    bb::Time::SetTimeScale(1.f);
    t.Record(8.5f, dt, rises, falls);  // up at 3 s of game time
    ASSERT_EQ(rises.size(), 1u);
    // Two seconds played, five paused and one more played make 8 on the trap's clock.
    EXPECT_NEAR(rises[0], 8.f, 2.1f * dt);
    bb::Time::SetTimeScale(0.f);
    t.Record(12.f, dt, rises, falls);  // paused while up
    EXPECT_TRUE(t.controller->spikeActive);
    EXPECT_TRUE(falls.empty());
    bb::Time::SetTimeScale(1.f);
    t.Record(13.f, dt, rises, falls);  // down at 4 s of game time
    ASSERT_EQ(falls.size(), 1u);
    // The spikes had been up for half a second when the pause began at 8.5. The other half runs
    // from 12, so they fall at 12.5.
    EXPECT_NEAR(falls[0], 12.5f, 2.1f * dt);
}

TEST(SpikeTrapTest, ASpikeStepsOnlyFromTheOtherSideOfItsRestHeight) {
    struct Case {
        float y, afterShoot, afterRetract;
    };
    // A step is a relative move of 5, not a jump to a fixed height: shooting from -0.1 gives 4.9.
    // Shooting acts only below 0 and retracting only above it, so at exactly 0 neither moves the
    // spike.
    const Case cases[] = {
        {-5.f, 0.f, -5.f}, {-2.5f, 2.5f, -2.5f}, {-0.1f, 4.9f, -0.1f},
        {0.f, 0.f, 0.f},   {0.1f, 0.1f, -4.9f},  {2.5f, 2.5f, -2.5f},
    };
    // The runtime is never ticked here, so only the direct calls below move the spike.
    Trap t(100, 1);
    for (const Case& c : cases) {
        t.spike->transform()->SetLocalPosition({1, c.y, 2});
        t.spike->ShootSpikes();
        EXPECT_FLOAT_EQ(t.spike->transform()->localPosition().y, c.afterShoot)
            << "shoot from " << c.y;
        // The shot may have moved the spike, so the retraction starts again from the row's height.
        t.spike->transform()->SetLocalPosition({1, c.y, 2});
        t.spike->RetractSpikes();
        EXPECT_FLOAT_EQ(t.spike->transform()->localPosition().y, c.afterRetract)
            << "retract from " << c.y;
        EXPECT_EQ(t.spike->transform()->localPosition().x, 1.f);
        EXPECT_EQ(t.spike->transform()->localPosition().z, 2.f);
    }
}

TEST(SpikeTrapTest, InDevelopmentModeTheArrowKeysRaiseAndLowerTheTrapAndItsSpikes) {
    // An interval of 100 seconds keeps the schedule from raising the spikes during these few
    // ticks, so any movement comes from the keys.
    Trap t(100, 1);
    t.Tick(0.1f);
    DevMode::enabled = false;
    t.input.feed().PressKey(bb::Key::UpArrow);
    t.Tick(0.1f);
    // The key is let go and a frame passes, so the press after the mode is switched on counts as a
    // new one.
    t.input.feed().ReleaseKey(bb::Key::UpArrow);
    t.Tick(0.1f);
    EXPECT_FALSE(t.controller->spikeActive) << "development keys are off without --dev";
    EXPECT_FLOAT_EQ(t.spike->transform()->localPosition().y, -2.5f);

    DevMode::enabled = true;
    t.input.feed().PressKey(bb::Key::UpArrow);
    t.Tick(0.1f);
    EXPECT_TRUE(t.controller->spikeActive);
    EXPECT_TRUE(t.anim->GetBool("isActive"));
    EXPECT_FLOAT_EQ(t.spike->transform()->localPosition().y, 2.5f);
    t.input.feed().ReleaseKey(bb::Key::UpArrow);
    t.Tick(0.1f);
    EXPECT_FLOAT_EQ(t.spike->transform()->localPosition().y, 2.5f) << "a held key steps once";
    t.input.feed().PressKey(bb::Key::DownArrow);
    t.Tick(0.1f);
    EXPECT_FALSE(t.controller->spikeActive);
    EXPECT_TRUE(t.anim->GetBool("isNotActive"));
    EXPECT_FLOAT_EQ(t.spike->transform()->localPosition().y, -2.5f);
    // The flag is static and would otherwise stay on for tests that run later in the same process.
    DevMode::enabled = false;
}

// Counts the player's trigger contacts with spikes.
class SpikeContacts : public bb::Behaviour, public bb::ContactListener {
public:
    int enters = 0, exits = 0;
    // The comparison adds 1 or 0, so contacts with colliders of another tag leave the count alone.
    void OnTriggerEnter(bb::Collider& other) override { enters += other.CompareTag("spikes"); }
    void OnTriggerExit(bb::Collider& other) override { exits += other.CompareTag("spikes"); }
};

TEST(SpikeTrapTest, TheShippedTrapRisesOutOfTheGroundUnderAStandingPlayer) {
    RegisterAllTypes(bb::TypeRegistry::Global());
    bb::AssetDatabase db(std::string(BB_SOURCE_DIR) + "/content");
    bb::PhysicsWorld physics;
    bb::Runtime rt;
    rt.AddSystem(&physics);
    auto tpl = db.LoadTemplate("spike_trap");
    ASSERT_TRUE(tpl.ok()) << tpl.error();
    bb::GameObject* trap = tpl.value()->Instantiate({4, 0, 4}, bb::Identity());
    auto* controller = trap->GetComponent<SpikeController>();
    ASSERT_NE(controller, nullptr);
    bb::GameObject* spikes = trap->transform()->Find("Spikes")->gameObject();
    EXPECT_EQ(spikes->tag(), "spikes");
    ASSERT_NE(spikes->GetComponent<bb::BoxCollider>(), nullptr)
        << "the box the player's rule switches off";
    ASSERT_EQ(controller->spikes.size(), 1u);
    EXPECT_EQ(controller->spikes[0].get(), spikes->GetComponent<Spike>());

    bb::GameObject* player = bb::ActiveScene().CreateGameObject("Player");
    player->transform()->SetPosition({4, 0, 4});
    auto* capsule = player->AddComponent<bb::CapsuleCollider>();
    // Centre 1 and height 2 make the capsule span y 0 to 2, standing at the trap's own position.
    capsule->SetCenter({0, 1, 0});
    capsule->SetRadius(0.5f);
    capsule->SetHeight(2.f);
    // Kinematic, since the scene has no floor and the player must stay in place while the spikes
    // move.
    player->AddComponent<bb::Rigidbody>()->SetIsKinematic(true);
    auto* contacts = player->AddComponent<SpikeContacts>();

    const float dt = 1.f / 60.f;
    // Rounds to the nearest whole number of frames, so 0.1 seconds is 6 frames.
    auto runFor = [&](float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) rt.Tick(dt);
    };
    runFor(0.1f);
    EXPECT_EQ(controller->spikeAnim->currentStateName(), "spike idle");
    // Brings the total to the interval less 0.1 seconds, just short of the first rise.
    runFor(controller->intervalTime - 0.2f);
    EXPECT_EQ(contacts->enters, 0) << "spikes below the ground hurt nobody";
    EXPECT_LT(spikes->transform()->position().y, -2.f);

    // Now 0.2 seconds past the rise. The two later runs keep that margin, ending 0.2 seconds after
    // the fall and after the second rise, so a frame of rounding cannot change the result.
    runFor(0.3f);  // the rise
    EXPECT_TRUE(controller->spikeActive);
    EXPECT_EQ(controller->spikeAnim->currentStateName(), "rising");
    EXPECT_NEAR(spikes->transform()->position().y, 2.5f, 1e-4f);
    EXPECT_EQ(contacts->enters, 1) << "the spikes come up into the player";

    runFor(controller->duration);  // the fall
    EXPECT_FALSE(controller->spikeActive);
    EXPECT_EQ(controller->spikeAnim->currentStateName(), "falling");
    EXPECT_NEAR(spikes->transform()->position().y, -2.5f, 1e-4f);
    EXPECT_EQ(contacts->exits, 1);

    // Rises are one interval apart and the duration has already been run, so only the difference
    // is left; this needs a shipped duration shorter than the interval.
    runFor(controller->intervalTime - controller->duration);  // and up again
    EXPECT_EQ(contacts->enters, 2);
    EXPECT_EQ(controller->spikeAnim->currentStateName(), "rising");
}

}  // namespace
