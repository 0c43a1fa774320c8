// AutoplayBot: plays a level through the on-screen joystick and the start button, as a person
// would.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "autoplay/field_grid.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/math.h"

class GameManager;
class GameTimer;
class PlayerController;

namespace bb {
class Runtime;
class Collider;
class Joystick;
}  // namespace bb

// What the bot has been doing, for reports and tests.
struct AutoplayStats {
    int plans = 0;      // routes planned
    int scans = 0;      // looks over the whole scene
    int unstick = 0;    // times it found itself stuck and stepped aside
    int hides = 0;      // times it went for a bush with a hen after it
    int panSwings = 0;  // times it went for a hen with the frying pan
    int hurt = 0;       // times the player's health went down
    int explores = 0;   // times it went to look at a part of the field not seen yet
    bool pressedStart = false;
    std::string lastGoal;    // what it went for last ("egg", "coop", "portal" ...)
    std::string lastHurtBy;  // what hurt the player last ("the hen", "spikes", "the fox" ...)
    // Why the level was lost, once it is: "out of time", "hurt by <what hurt it last>" or "ran
    // into a rock"; empty while it is not lost.
    std::string lossCause;
};

// How the bot plays: as well as it can (the default), or like a person.
struct AutoplayStyle {
    // Like a person: it sees hens, chicks, the fox and movers where they were `reaction` seconds
    // ago (its own walk it foresees), its thumb drifts off the aimed direction and swings past it
    // on a turn, it knows of eggs,
    // coins, chicks, crates and power-ups only once they have been on screen (and walks to see
    // the rest of the field while eggs are missing), and it goes for what looks nearest as the
    // crow flies rather than along the way there.
    bool humanLike = false;
    float reaction = 0.25f;     // seconds from a creature's move to the bot acting on it
    float drift = 0.12f;        // radians the thumb strays from the aimed direction (one sigma)
    float driftTime = 0.4f;     // seconds over which the stray changes
    float turnRate = 11.f;      // radians a second: how briskly the thumb swings to a new way
    float turnDamping = 0.55f;  // below 1 a swing overshoots the new way before it settles

    static AutoplayStyle Human() {
        AutoplayStyle s;
        s.humanLike = true;
        return s;
    }
};

// Call Act once per frame, before the frame is ticked. The bot only looks at the scene (tags,
// positions, colliders, the level controller's and the player's public state, the HUD timer) and
// only acts through the joystick's axes and a click on the start button.
//
// It presses start once play can begin; looks over the scene every half second (eggs "coin",
// coins "money", crates, chicks "chick", the coop "HenCoop", the portal's gate "Portal", hens
// "Enemy", spikes "spikes", movers "MovableObstacle", rocks "Obstacles", slime, water, bushes,
// solid walls, power-ups); plans over a grid of the field (walls and rocks walled off, slime and
// water dearer, hens, movers and raised spikes dangerous) several times a second near anything
// that moves and twice a second otherwise; and steers along the route. Goals, in order of need:
// stand in the coop while it unloads, hide in a bush (or step away) when a hen is about to catch
// it, swing the pan at a hen, the nearest egg, coin, crate, chick or worthwhile power-up (only
// eggs when a countdown leaves no time for more), the coop until the load is empty, and the
// portal once its gate is open. Its decisions go to the debug log, prefixed "autoplay:".
class AutoplayBot {
public:
    explicit AutoplayBot(std::uint64_t seed, const AutoplayStyle& style = {});

    void Act(bb::Runtime& runtime, float frameTime);
    const AutoplayStyle& style() const { return style_; }
    // Call when the run ends: a lost level gets its cause in the stats.
    void RunOver();
    const AutoplayStats& stats() const { return stats_; }

    // The path of the start button it presses.
    static constexpr const char* kStartButton = "Canvas/StartPanel/StartButton";

private:
    enum class Kind {
        Egg,
        Coin,
        Crate,
        Chick,
        PowerUp,
        Coop,
        Portal,
        Hen,
        Spikes,
        Mover,
        Deadly,
        Slime,
        Water,
        Bush,
        Wall,
        Unknown,  // an unmarked trigger volume
    };
    struct Thing {
        Kind kind;
        std::string tag;
        bb::Ref<bb::GameObject> object;
        bb::Ref<bb::Collider> collider;
        // Tracking of moving things.
        bb::Vector3 lastPosition{0.f};
        bb::Vector3 velocity{0.f};
        // Spike traps: when they were last seen rising, and their period once seen twice.
        bool raised = false;
        bool soon = false;  // expected to rise within the moment
        double roseAt = -1.0;
        double period = 0.0;
        // Playing like a person: where a moving thing was seen lately, oldest first; the bot
        // goes by the one a reaction time ago.
        std::deque<std::pair<double, bb::Vector3>> sightings;
    };
    enum class Goal { None, Collect, Hide, Evade, Hunt, Unload, Portal, Wait };

    double Now() const { return clock_; }
    void Decide(bb::Runtime& runtime, float frameTime);
    void Scan(bb::Runtime& runtime);
    void Track(float frameTime);
    void BuildStatic();
    void BuildDanger(const Thing* hunted);
    // What every goal of a plan looks at, gathered once at its start.
    struct PlanView {
        GameManager& gm;
        PlayerController& pc;
        bb::Vector3 me{0.f};
        Goal previousGoal = Goal::None;
        bb::GameObject* previousObject = nullptr;  // compared only, never followed
        const Thing* threat = nullptr;             // the nearest hen about to catch the player
        const Thing* nearestHen = nullptr;
        const Thing* hunted = nullptr;  // the hen to go for with the pan in hand
        bool pan = false;               // the frying pan is in hand
        bool bold = false;              // going straight for the goal, hens or not
        bool fleeing = false;           // a hen about to catch the player, nothing to meet her with
        const GameTimer* timer = nullptr;
        bool timed = false;  // the level runs against the clock
        float speed = 0.f;   // the player's speed, for guesses of walking time
    };

    // Chooses the goal and the route to it: the first of the goals below that applies.
    void Plan();
    PlanView LookAround(GameManager& gm, PlayerController& pc, Goal previousGoal,
                        bb::GameObject* previousObject) const;
    // Each goal returns whether it took the plan.
    bool StayToUnload(const PlanView& v);    // stand in the coop while it unloads
    bool StayHidden(const PlanView& v);      // stay in the bush while the hen is near
    bool RunFromHen(const PlanView& v);      // into a bush she cannot reach first, or away
    bool HuntHen(const PlanView& v);         // the pan in hand: knock her out
    bool CollectNearest(const PlanView& v);  // eggs, coins, crates, chicks, power-ups
    bool GoUnload(const PlanView& v);        // to the coop with a load
    bool GoThroughPortal(const PlanView& v);
    void WaitForPortal(const PlanView& v);  // a few steps short of the closed portal
    // Like a person with eggs still missing: to the nearest part of the field not seen yet.
    bool Explore(const PlanView& v);
    // What the camera shows now: things and parts of the field there become known.
    void LookAtScreen();
    bool Known(const Thing& t) const;
    // Units walked a thing is counted farther (or nearer) by for what it is worth.
    float PickUpBias(const Thing& t) const;
    // The walk to a thing as the bot reckons it: along the way there, or for a person as the crow
    // flies (when there is a way at all).
    float ByEye(const PlanView& v, const Thing& t) const;
    void GoTo(const PlanView& v, Goal g, int thing, const bb::Vector3& point, const char* what);
    int IndexOf(const Thing* t) const { return static_cast<int>(t - things_.data()); }
    void Steer();
    // Notices a goal that gets no nearer and makes the bot bold for a moment.
    void WatchProgress();
    // The way the bot wants to walk (0, 0: the thumb off the stick). A person's thumb follows it
    // loosely (MoveThumb, once a frame).
    void SetStick(float x, float z);
    void MoveThumb(float frameTime);
    void SetAxes(float x, float z);
    void NoteHurt();
    void NoteLoss();
    bool Usable(const Thing& t) const;
    // Where a thing is as the bot sees it (a moving thing, a reaction time late, for a person).
    bb::Vector3 PositionOf(const Thing& t) const;
    bb::Vector3 PositionNow(const Thing& t) const;
    bool HenThreat(const Thing& hen) const;

    // Seconds the remaining eggs, the coop and the portal still need (a rough walk).
    float TimeStillNeeded() const;
    // Writes a decision to the debug log when it differs from the last one.
    void Trace(const char* what, const bb::Vector3& me);
    std::uint32_t NextRandom();
    float RandomRange(float lo, float hi);
    float HumanGaussian();  // from a stream of its own, so the perfect bot plays as it always has

    AutoplayStyle style_;
    std::uint64_t rng_;
    std::uint64_t humanRng_;
    double clock_ = 0.0;
    double startAt_ = 0.0;  // reaction time before pressing start
    double nextScan_ = 0.0;
    double nextPlan_ = 0.0;
    bool started_ = false;
    bool reportedEnd_ = false;

    bb::Ref<bb::GameObject> player_;
    std::vector<bb::Ref<bb::Joystick>> sticks_;
    std::vector<Thing> things_;
    bool haveHens_ = false;
    bool haveSpikes_ = false;
    float henTopSpeed_ = 0.f;  // the fastest a hen has been seen to run
    FieldGrid grid_;
    float cellWidth_ = 2.f;
    float playerRadius_ = 0.5f;
    // Names of unmarked volumes that threw the player back.
    std::vector<std::string> learnedTraps_;
    bb::Vector3 lastPlayerPos_{0.f};
    bool havePlayerPos_ = false;
    std::uint64_t staticSignature_ = 0;

    // The plan being followed.
    Goal goal_ = Goal::None;
    int goalThing_ = -1;  // index in things_
    bb::Vector3 goalPoint_{0.f};
    std::vector<bb::Vector3> route_;
    size_t routeAt_ = 0;
    bool standStill_ = false;
    bool finishing_ = false;  // a timed level: turned for the coop and the portal
    // Progress towards the goal.
    bb::GameObject* progressObject_ = nullptr;  // compared only, never followed
    Goal progressGoal_ = Goal::None;
    float progressBest_ = 0.f;
    double progressSince_ = 0.0;
    double boldUntil_ = -1.0;
    // Things it could do without and could not get near, until when it leaves them be.
    std::vector<std::pair<bb::GameObject*, double>> setAside_;  // compared only, never followed

    // Getting unstuck.
    bb::Vector3 lastCheckPos_{0.f};
    double lastCheckAt_ = 0.0;
    double sidestepUntil_ = -1.0;
    bb::Vector3 sidestep_{0.f};
    double hideSince_ = -1.0;
    double coopSince_ = -1.0;
    double leaveCoopUntil_ = -1.0;
    float stickX_ = 0.f, stickZ_ = 0.f;
    float lastHealth_ = 1e9f;
    bb::GameObject* tracedObject_ = nullptr;  // compared only, never followed

    // Playing like a person.
    bool thumbDown_ = false;
    float thumbAngle_ = 0.f, thumbSpin_ = 0.f, drift_ = 0.f;
    std::vector<const bb::GameObject*> seen_;  // compared only, never followed
    std::vector<std::uint8_t> fieldSeen_;      // per node of grid_, once it was on screen
    int fieldSeenWidth_ = 0, fieldSeenDepth_ = 0;

    AutoplayStats stats_;
};
