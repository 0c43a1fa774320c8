/*
 * Computes a pose from a state name and a normalized time, then writes it into a model's parts.
 * Each rig pairs a pose function with a table that ties named parts to channels; the pose
 * functions keep no state, so the same name and time give the same Frame. LateUpdate asks the rig
 * for its target, eases towards it from the pose last applied and hands the result to Apply. Apply
 * starts from the model's rest pose each time, so offsets never add up over frames. Bind has to
 * run before Apply when the model or the rig name changes, because the part indices belong to that
 * pair.
 */
#include "frontend/model_poser.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/reflect/type_registry.h"
#include "platform/render/model.h"
#include "platform/render/model_renderer.h"

namespace {

using Frame = ModelPoser::Frame;
using Joint = ModelPoser::Joint;
using bb::Vector3;

constexpr float kTau = 2.f * bb::kPi;

// One full swing per unit of t.
float Wave(float t) {
    return std::sin(kTau * t);
}
// 0 … 1 twice per unit of t, starting at 0: the bob of two steps.
float Bounce(float t) {
    // Peaks at t = 0.25 and 0.75, the moments when Wave is at 1 and -1, so a runner's body is
    // highest when the legs are furthest apart.
    return 0.5f - 0.5f * std::cos(2.f * kTau * t);
}
// Eases in and out with no speed at either end; 0.25 gives about 0.16. The clamp lets callers pass
// times beyond the range and get a held end value.
float Smooth(float x) {
    x = bb::Clamp01(x);
    return x * x * (3.f - 2.f * x);
}
// Up to 1 with a small overshoot on the way.
float Snap(float x) {
    x = bb::Clamp01(x);
    constexpr float kOver = 1.7f;
    const float u = x - 1.f;
    // With u from -1 to 0 this starts at exactly 0 and ends at exactly 1, passing a peak of about
    // 1.1 near x = 0.58.
    return 1.f + u * u * ((kOver + 1.f) * u + kOver);
}

// Turns are mixed as plain Euler degrees, not as rotations: halfway between a pitch of 90 and one
// of -90 is 0, which is upright. k is not clamped here, so callers keep it within 0 … 1.
Joint Mix(const Joint& a, const Joint& b, float k) {
    return {a.turn + (b.turn - a.turn) * k, a.shift + (b.shift - a.shift) * k,
            a.stretch + (b.stretch - a.stretch) * k};
}

Frame Mix(const Frame& a, const Frame& b, float k) {
    Frame out;
    for (int i = 0; i < ModelPoser::kChannels; ++i)
        out.joints[i] = Mix(a.joints[i], b.joints[i], k);
    out.size = a.size + (b.size - a.size) * k;
    return out;
}

// ---- The farmer -------------------------------------------------------------------------------

Frame FarmerIdle(float t) {
    Frame f;
    // Wave(0.5 * t) closes its cycle only at t = 2, so t has to run on past 1; a time wrapped at 1
    // would repeat just the first, positive half of the breath.
    const float b = Wave(0.5f * t);  // one breath every two plays of the state
    f.joints[ModelPoser::kChest].stretch = {1.f + 0.03f * b, 1.f + 0.025f * b, 1.f + 0.03f * b};
    f.joints[ModelPoser::kHead].shift.y = 0.012f * b;
    f.joints[ModelPoser::kArmL].turn.z = -2.f * b;
    f.joints[ModelPoser::kArmR].turn.z = 2.f * b;
    return f;
}

Frame FarmerRun(float t) {
    Frame f;
    const float s = Wave(t);  // one stride of each leg per play
    Joint& body = f.joints[ModelPoser::kBody];
    body.shift.y = 0.05f * Bounce(t);
    body.turn = {8.f, 6.f * s, 0.f};
    f.joints[ModelPoser::kLegL].turn.x = 38.f * s;
    f.joints[ModelPoser::kLegR].turn.x = -38.f * s;
    // Each arm swings against the leg on its own side.
    f.joints[ModelPoser::kArmL].turn.x = -22.f * s;
    f.joints[ModelPoser::kArmR].turn.x = 22.f * s;
    // The head turns against the body's lean and twist, -5 degrees against 8 and 6, so it stays
    // nearly level and facing forward.
    f.joints[ModelPoser::kHead].turn = {-5.f, -5.f * s, 0.f};
    return f;
}

Frame FarmerHide(float t) {
    Frame f;
    const float b = Wave(0.5f * t);
    Joint& body = f.joints[ModelPoser::kBody];
    body.shift.y = -0.16f;
    body.turn = {10.f, 0.f, 2.f * b};
    // The legs shorten towards their pivot at height 0.46: a sole at 0 rises to 0.46 - 0.46 * 0.65
    // = 0.161. That makes up for the body's drop of 0.16 and keeps the feet on the ground, so
    // change the two numbers together.
    f.joints[ModelPoser::kLegL].stretch = {1.f, 0.65f, 1.f};
    f.joints[ModelPoser::kLegR].stretch = {1.f, 0.65f, 1.f};
    f.joints[ModelPoser::kArmL].turn = {-25.f, 0.f, 10.f};
    f.joints[ModelPoser::kArmR].turn = {-25.f, 0.f, -10.f};
    f.joints[ModelPoser::kHead].turn.x = 12.f;
    f.joints[ModelPoser::kHead].shift.y = -0.04f;
    f.size = 0.8f;
    return f;
}

// Face down, arms flung out past the head.
Frame FarmerProne(float t) {
    Frame f;
    const float b = Wave(0.5f * t);
    Joint& body = f.joints[ModelPoser::kBody];
    body.turn.x = 90.f;
    body.shift.y = 0.2f + 0.01f * b;
    f.joints[ModelPoser::kArmL].turn = {-150.f, 0.f, -20.f};
    f.joints[ModelPoser::kArmR].turn = {-150.f, 0.f, 20.f};
    f.joints[ModelPoser::kLegL].turn = {3.f * Wave(t), 0.f, -8.f};
    f.joints[ModelPoser::kLegR].turn = {0.f, 0.f, 8.f};
    f.joints[ModelPoser::kHead].turn.y = 20.f;
    return f;
}

// Flat on his back, arms and legs spread.
Frame FarmerSupine() {
    Frame f;
    Joint& body = f.joints[ModelPoser::kBody];
    body.turn.x = -90.f;
    body.shift.y = 0.36f;
    f.joints[ModelPoser::kArmL].turn = {20.f, 0.f, -70.f};
    f.joints[ModelPoser::kArmR].turn = {20.f, 0.f, 70.f};
    f.joints[ModelPoser::kLegL].turn.z = -12.f;
    f.joints[ModelPoser::kLegR].turn.z = 12.f;
    f.joints[ModelPoser::kHead].turn = {0.f, 25.f, 15.f};
    return f;
}

// Picks the farmer's pose; a state name not listed here leaves him standing in the rest pose.
Frame Farmer(const std::string& state, float t) {
    const Frame stand;
    if (state == "Idle")
        return FarmerIdle(t);
    if (state == "Run")
        return FarmerRun(t);
    if (state == "Hide")
        return FarmerHide(t);
    // Fall ends on FarmerProne(0), Down starts from that same pose at t = 0, and WakeUp rises from
    // it, so a change to FarmerProne carries through all three.
    if (state == "Fall")
        return Mix(stand, FarmerProne(0.f), t * t);  // gathering speed
    if (state == "Down")
        return FarmerProne(t);
    if (state == "WakeUp")
        return Mix(FarmerProne(0.f), stand, Smooth(t));
    if (state == "Dead") {
        // The fall takes the first 0.6 of the state and the clamp then holds him down. At t = 0.3,
        // k is 0.5 and the mix 0.25, so he has tipped 22.5 of the 90 degrees.
        const float k = bb::Clamp01(t / 0.6f);
        return Mix(stand, FarmerSupine(), k * k);
    }
    if (state == "Revived") {
        // Up off his back, then a small jump for joy with his arms in the air.
        Frame up = Mix(FarmerSupine(), stand, Smooth(t / 0.55f));
        // By now the rise has finished, as Smooth holds at 1 from t = 0.55. The half sine takes
        // the cheer from nothing through its full height at t = 0.775 and back to nothing at t =
        // 1, so the state ends standing.
        if (t > 0.55f) {
            Frame cheer;
            cheer.joints[ModelPoser::kBody].shift.y = 0.14f;
            cheer.joints[ModelPoser::kArmL].turn = {-140.f, 0.f, -15.f};
            cheer.joints[ModelPoser::kArmR].turn = {-140.f, 0.f, 15.f};
            up = Mix(up, cheer, std::sin(bb::kPi * bb::Clamp01((t - 0.55f) / 0.45f)));
        }
        return up;
    }
    return stand;
}

// ---- The hen ----------------------------------------------------------------------------------

Frame HenWalk(float t) {
    Frame f;
    const float s = Wave(t), d = Wave(2.f * t);
    Joint& body = f.joints[ModelPoser::kBody];
    body.shift.y = 0.02f * Bounce(t);
    body.turn.z = 4.f * s;
    f.joints[ModelPoser::kLegL].turn.x = 28.f * s;
    f.joints[ModelPoser::kLegR].turn.x = -28.f * s;
    f.joints[ModelPoser::kHead].shift.z = 0.05f * d;  // the head bobs with each step
    f.joints[ModelPoser::kTail].turn.x = 4.f * d;
    return f;
}

Frame HenRun(float t) {
    Frame f;
    const float s = Wave(t);
    Joint& body = f.joints[ModelPoser::kBody];
    body.shift.y = 0.05f * Bounce(t);
    body.turn = {14.f, 0.f, 3.f * s};
    f.joints[ModelPoser::kLegL].turn.x = 42.f * s;
    f.joints[ModelPoser::kLegR].turn.x = -42.f * s;
    Joint& head = f.joints[ModelPoser::kHead];
    head.turn.x = -14.f;
    head.shift = {0.f, -0.04f, 0.08f + 0.03f * Wave(2.f * t)};
    // Twice per play the wings go between 25 and 50 degrees, never folding fully while she runs.
    const float flap = 25.f + 25.f * (0.5f + 0.5f * Wave(2.f * t));
    f.joints[ModelPoser::kArmL].turn.z = -flap;
    f.joints[ModelPoser::kArmR].turn.z = flap;
    f.joints[ModelPoser::kTail].turn.x = -15.f;
    return f;
}

Frame HenPeck(float t) {
    Frame f;
    // The clamp leaves p at about zero once t passes 1, so a state that outlasts its play stays at
    // rest instead of pecking backwards.
    const float p = std::sin(bb::kPi * bb::Clamp01(t));  // down and back up once
    f.joints[ModelPoser::kBody].turn.x = 18.f * p;
    Joint& head = f.joints[ModelPoser::kHead];
    head.turn.x = 60.f * p;
    head.shift.z = 0.08f * p;
    // The absolute sine makes three wing beats in one peck, opening to 60 degrees at t = 1/6, 1/2
    // and 5/6.
    const float flap = 60.f * std::fabs(std::sin(3.f * bb::kPi * bb::Clamp01(t)));
    f.joints[ModelPoser::kArmL].turn.z = -flap;
    f.joints[ModelPoser::kArmR].turn.z = flap;
    f.joints[ModelPoser::kTail].turn.x = -20.f * p;
    return f;
}

// Knocked over onto her side, the head rolling round.
Frame HenDizzy(float t) {
    Frame f;
    // Sine and cosine are a quarter cycle apart, so using one for the head's tilt sideways and the
    // other for its nod makes it roll in a circle.
    const float w = Wave(t), c = std::cos(kTau * t);
    Joint& body = f.joints[ModelPoser::kBody];
    body.turn.z = 60.f + 4.f * w;
    body.shift.y = 0.17f;
    f.joints[ModelPoser::kHead].turn = {18.f * c, 0.f, 18.f * w};
    f.joints[ModelPoser::kArmL].turn.z = -10.f;  // under her
    f.joints[ModelPoser::kArmR].turn.z = 12.f + 6.f * w;
    f.joints[ModelPoser::kLegL].turn.x = -25.f + 8.f * w;
    f.joints[ModelPoser::kLegR].turn.x = -25.f - 8.f * w;
    return f;
}

Frame Hen(const std::string& state, float t) {
    if (state == "Walk")
        return HenWalk(t);
    if (state == "Run")
        return HenRun(t);
    if (state == "Peck")
        return HenPeck(t);
    if (state == "Dizzy")
        return HenDizzy(t);
    return Frame{};
}

// ---- The chick --------------------------------------------------------------------------------

Frame Chick(const std::string& state, float t) {
    Frame f;
    if (state == "Walk") {
        const float s = Wave(t);
        Joint& body = f.joints[ModelPoser::kBody];
        body.shift.y = 0.012f * Bounce(t);
        body.turn.z = 6.f * s;
        f.joints[ModelPoser::kLegL].turn.x = 25.f * s;
        f.joints[ModelPoser::kLegR].turn.x = -25.f * s;
        f.joints[ModelPoser::kHead].shift.z = 0.02f * Wave(2.f * t);
    } else if (state == "Run") {
        // One hop per play: up, wings beating, feet tucked, and down again.
        const float h = std::sin(bb::kPi * (t - std::floor(t)));
        Joint& body = f.joints[ModelPoser::kBody];
        // h uses only the fraction of t, so each play is a fresh hop. The sine of the running time
        // would be negative in every second play and push the chick below its rest height.
        body.shift.y = 0.14f * h;
        body.turn.x = 10.f;
        const float flap = 10.f + 50.f * h;
        f.joints[ModelPoser::kArmL].turn.z = -flap;
        f.joints[ModelPoser::kArmR].turn.z = flap;
        f.joints[ModelPoser::kLegL].turn.x = -30.f * h;
        f.joints[ModelPoser::kLegR].turn.x = -30.f * h;
        f.joints[ModelPoser::kHead].turn.x = -8.f * h;
    }
    return f;
}

// ---- The fox ----------------------------------------------------------------------------------

Frame Fox(const std::string& state, float t) {
    Frame f;
    if (state == "Idle") {
        const float b = Wave(0.5f * t);
        f.joints[ModelPoser::kChest].stretch = {1.f + 0.025f * b, 1.f + 0.01f * b,
                                                1.f + 0.025f * b};
        // Breath, tail and head run at 0.5, 1 and 0.25 cycles per play, so the whole idle repeats
        // only after four plays.
        f.joints[ModelPoser::kTail].turn.y = 14.f * Wave(t);
        f.joints[ModelPoser::kHead].turn = {3.f * b, 12.f * Wave(0.25f * t), 0.f};
    } else if (state == "Run") {
        // A bounding gallop: front legs together, hind legs against them, the back rocking.
        const float s = Wave(t), c = std::cos(kTau * t);
        Joint& body = f.joints[ModelPoser::kBody];
        body.turn.x = 7.f * c;
        body.shift.y = 0.06f * Bounce(t);
        f.joints[ModelPoser::kLegL].turn.x = 40.f * s;
        // The right legs run 0.08 of a cycle ahead of the left ones, so each pair lands almost,
        // but not quite, together.
        f.joints[ModelPoser::kLegR].turn.x = 40.f * Wave(t + 0.08f);
        f.joints[ModelPoser::kHindL].turn.x = -40.f * s;
        f.joints[ModelPoser::kHindR].turn.x = -40.f * Wave(t + 0.08f);
        f.joints[ModelPoser::kTail].turn.x = -22.f + 6.f * Wave(2.f * t);
        Joint& head = f.joints[ModelPoser::kHead];
        // Cancels the body's rocking, so the head keeps its pitch.
        head.turn.x = -7.f * c;
        head.shift.z = 0.03f;
    }
    return f;
}

// ---- The spike plate --------------------------------------------------------------------------

// How far the spikes sink when down: their tips still show above the plate.
constexpr float kSpikeDepth = 0.34f;

// A rising state that outlasts its play stays up, as Snap clamps its input. State names other than
// these two leave the spikes down.
Frame Spikes(const std::string& state, float t) {
    Frame f;
    float up = 0.f;
    if (state == "rising")
        up = Snap(t);
    else if (state == "falling")
        up = 1.f - Smooth(t);
    // The model's rest pose is the raised one, so up = 1 means no shift and up = 0 means -0.34.
    // Snap's overshoot to 1.1 lifts the spikes 0.034 above rest for a moment.
    f.joints[ModelPoser::kSpikes].shift.y = -kSpikeDepth * (1.f - up);
    return f;
}

// ---- Rigs -------------------------------------------------------------------------------------

// A part the rig moves: its channel and the pivot it turns and stretches about (in the space of
// the part's parent, like the part's own position).
struct Binding {
    const char* part;
    ModelPoser::Channel channel;
    Vector3 pivot;
};

// pose is a plain function pointer and the tables are shared by every poser, so anything that
// differs per object has to live in ModelPoser.
struct Rig {
    const char* name;
    std::vector<Binding> bindings;
    Frame (*pose)(const std::string& state, float normalizedTime);
};

const std::vector<Rig>& Rigs() {
    using P = ModelPoser;
    // Built on the first call and unchanged afterwards, so references into it stay valid. Parts
    // that must stay joined, such as armL and handL, share both channel and pivot; with different
    // pivots they would come apart as soon as the joint turned.
    static const std::vector<Rig> rigs = {
        {"farmer",
         {{"body", P::kBody, {0.f, 0.f, 0.f}},
          {"torso", P::kChest, {0.f, 0.41f, 0.f}},
          {"head", P::kHead, {0.f, 1.f, 0.f}},
          {"armL", P::kArmL, {-0.28f, 0.92f, -0.04f}},
          {"handL", P::kArmL, {-0.28f, 0.92f, -0.04f}},
          {"armR", P::kArmR, {0.28f, 0.92f, -0.04f}},
          {"handR", P::kArmR, {0.28f, 0.92f, -0.04f}},
          {"legL", P::kLegL, {-0.12f, 0.46f, 0.f}},
          {"bootL", P::kLegL, {-0.12f, 0.46f, 0.f}},
          {"legR", P::kLegR, {0.12f, 0.46f, 0.f}},
          {"bootR", P::kLegR, {0.12f, 0.46f, 0.f}}},
         Farmer},
        {"hen",
         {{"body", P::kBody, {0.f, 0.f, 0.f}},
          {"head", P::kHead, {0.f, 0.7f, 0.22f}},
          {"wingL", P::kArmL, {-0.3f, 0.66f, -0.02f}},
          {"wingR", P::kArmR, {0.3f, 0.66f, -0.02f}},
          {"legL", P::kLegL, {-0.12f, 0.18f, 0.f}},
          {"footL", P::kLegL, {-0.12f, 0.18f, 0.f}},
          {"legR", P::kLegR, {0.12f, 0.18f, 0.f}},
          {"footR", P::kLegR, {0.12f, 0.18f, 0.f}},
          {"tail", P::kTail, {0.f, 0.62f, -0.3f}}},
         Hen},
        {"chick",
         {{"body", P::kBody, {0.f, 0.f, 0.f}},
          {"head", P::kHead, {0.f, 0.3f, 0.05f}},
          {"wingL", P::kArmL, {-0.17f, 0.3f, -0.01f}},
          {"wingR", P::kArmR, {0.17f, 0.3f, -0.01f}},
          {"legL", P::kLegL, {-0.07f, 0.08f, 0.02f}},
          {"legR", P::kLegR, {0.07f, 0.08f, 0.02f}}},
         Chick},
        {"fox",
         {{"body", P::kBody, {0.f, 0.f, 0.f}},
          {"torso", P::kChest, {0.f, 0.46f, 0.f}},
          {"head", P::kHead, {0.f, 0.6f, 0.38f}},
          {"tail", P::kTail, {0.f, 0.5f, -0.4f}},
          {"legFL", P::kLegL, {-0.14f, 0.26f, 0.28f}},
          {"legFR", P::kLegR, {0.14f, 0.26f, 0.28f}},
          {"legBL", P::kHindL, {-0.14f, 0.26f, -0.28f}},
          {"legBR", P::kHindR, {0.14f, 0.26f, -0.28f}}},
         Fox},
        {"spikes", {{"spikes", P::kSpikes, {0.f, 0.1f, 0.f}}}, Spikes},
    };
    return rigs;
}

// Returns -1 for a name that matches no rig exactly, case included.
int FindRig(const std::string& name) {
    const std::vector<Rig>& rigs = Rigs();
    for (std::size_t i = 0; i < rigs.size(); ++i)
        if (name == rigs[i].name)
            return static_cast<int>(i);
    return -1;
}

bool Moved(const Vector3& turn) {
    return turn.x != 0.f || turn.y != 0.f || turn.z != 0.f;
}

}  // namespace

// LateUpdate repeats these lookups, so a renderer or animator that appears later is still picked
// up.
void ModelPoser::Start() {
    if (!model)
        model = GetComponent<bb::ModelRenderer>();
    if (!animator)
        animator = GetComponentInParent<bb::Animator>();
}

// Resolves part names to indices once, so Apply needs no name lookups. bound_ shares ownership of
// the model: while it is held, no new model can take its address and pass for the old one in
// LateUpdate's comparison. An unknown rig leaves parts_ empty and rigIndex_ at -1, and LateUpdate
// stops before Apply.
void ModelPoser::Bind() {
    bound_ = model->model();
    boundRig_ = rig;
    rigIndex_ = FindRig(rig);
    parts_.clear();
    if (rigIndex_ >= 0)
        for (const Binding& b : Rigs()[rigIndex_].bindings)
            parts_.push_back(model->PartIndex(b.part));
}

// Needs a completed Bind with a known rig, as it uses bound_ and rigIndex_ unchecked.
void ModelPoser::Apply(const Frame& frame) {
    const std::vector<bb::ModelPart>& rest = bound_->parts;
    // The renderer's parts and the model's are counted separately, and the smaller count keeps
    // both lists in range.
    const int n = std::min(model->partCount(), static_cast<int>(rest.size()));
    const float k = frame.size;
    // All parts go back to rest first, so those the rig doesn't name still follow the frame's
    // size. Their rotation isn't touched.
    for (int i = 0; i < n; ++i) {
        bb::ModelRenderer::PartPose& p = model->part(i);
        p.position = rest[i].position * k;
        p.scale = rest[i].scale * k;
    }
    const std::vector<Binding>& bindings = Rigs()[rigIndex_].bindings;
    for (std::size_t b = 0; b < bindings.size(); ++b) {
        const int i = parts_[b];
        if (i < 0 || i >= n)
            continue;  // the model has no such part
        const Joint& j = frame.joints[bindings[b].channel];
        const Vector3& pivot = bindings[b].pivot;
        const bb::Quaternion q = bb::Euler(j.turn);
        bb::ModelRenderer::PartPose& p = model->part(i);
        // The order matters: stretch works along the unturned axes, the turn swings the result
        // about the pivot, the shift is not turned, and size scales everything about the origin.
        // For the hiding farmer, a leg part resting at height 0.23 with its pivot at 0.46 goes to
        // 0.46 - 0.23 * 0.65 = 0.3105, then times 0.8 to about 0.248.
        p.position = (pivot + q * ((rest[i].position - pivot) * j.stretch) + j.shift) * k;
        // q stands on the left, so the joint turns about the parent's axes, on top of the part's
        // own rest rotation. Unturned joints take the rest angles as they are, because a trip
        // through a quaternion can return different angles for the same rotation.
        p.rotation =
            Moved(j.turn) ? bb::EulerAngles(q * bb::Euler(rest[i].rotation)) : rest[i].rotation;
        p.scale = rest[i].scale * j.stretch * k;
    }
}

void ModelPoser::LateUpdate() {
    if (!model)
        model = GetComponent<bb::ModelRenderer>();
    if (!animator)
        animator = GetComponentInParent<bb::Animator>();
    if (!model || !model->model())
        return;
    if (bound_ != model->model() || boundRig_ != rig)
        Bind();
    if (rigIndex_ < 0) {
        // Given once per poser; without the flag it would repeat every frame.
        if (!warned_)
            bb::Log::Warning("ModelPoser on '" + gameObject()->name() + "': no rig '" + rig +
                             "' (farmer, hen, chick, fox or spikes)");
        warned_ = true;
        return;
    }

    // Static, so the reference below has something lasting to name when there is no animator; the
    // rig is then posed at t = 0.
    static const std::string kNoState;
    const std::string& state = animator ? animator->currentStateName() : kNoState;
    const float t = animator ? animator->normalizedTime() : 0.f;
    const Frame target = Rigs()[rigIndex_].pose(state, t);
    // The first pose is applied at once, since there is no earlier pose to ease from.
    if (!posed_) {
        posed_ = true;
        state_ = state;
        blend_ = 1.f;
    } else if (state != state_) {
        state_ = state;
        // Easing starts from the pose last applied, even one halfway through an ease, so a quick
        // run of state changes doesn't jump. Only a new name starts an ease; a state restarted
        // under the same name doesn't.
        from_ = current_;
        blend_ = 0.f;
    }
    // With a blendTime of 0.15 and frames of 0.03 seconds, each frame adds 0.2 and the ease takes
    // five frames. Zero or less switches at once and avoids the division.
    if (blend_ < 1.f)
        blend_ = blendTime > 0.f ? std::min(1.f, blend_ + bb::Time::deltaTime() / blendTime) : 1.f;
    // The target keeps playing during the ease, while from_ stays frozen.
    current_ = blend_ < 1.f ? Mix(from_, target, Smooth(blend_)) : target;
    Apply(current_);
}

void RegisterModelPoser(bb::TypeRegistry& r) {
    r.Class<ModelPoser, bb::Behaviour>("ModelPoser")
        .Field("rig", &ModelPoser::rig)
        .Field("animator", &ModelPoser::animator)
        .Field("model", &ModelPoser::model)
        .Field("blendTime", &ModelPoser::blendTime);
}
