/*
 * Plays a state machine for one game object. Setters write named parameters, and Step advances the
 * current state, applies its root motion, fires the animation events passed and then looks for a
 * transition whose conditions those parameters meet. EnsureController runs first in the setters,
 * Play and Step, so a newly assigned controller is picked up there, and the parameter list and
 * starting state are rebuilt before anything is written or advanced. State changes go through
 * Enter, which keeps the time, length and event cursor consistent with each other. Events can call
 * back into game code, which may switch the state or disable the animator, so Step checks for both
 * afterwards.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/reflect/type_registry.h"

namespace bb {
namespace {

// Enter puts the event cursor this far before the start time. FireEvents wants events strictly
// after the cursor, so without the gap an event at time 0 would be missed on entry.
constexpr float kCursorSlack = 1e-6f;

std::string_view TypeName(AnimatorParameterType t) {
    switch (t) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    // Reached only by a value outside the enum; it gives the function a result on that path too.
    return "bool";
}

}  // namespace

// The comma expression turns the call into the initialiser of a function-local static, so it runs
// in the first constructor call and not again for later animators.
Animator::Animator() {
    // Animators step after the game's behaviours; set once, before the first one is attached.
    static const bool ordered =
        (Runtime::SetExecutionOrder(typeid(Animator), kExecutionOrder), true);
    (void)ordered;
}

// ---- Parameters -------------------------------------------------------------------------------

void Animator::EnsureController() {
    // Compares pointers only: editing the same controller's parameter list in place does not
    // trigger a rebuild.
    if (initialised_ && bound_ == controller)
        return;
    initialised_ = true;
    bound_ = controller;
    if (controller) {
        // Built in a separate list because Find still reads the old values from params_ until the
        // move below. A Float "Speed" set to 3 stays 3 if the new controller also declares it as
        // Float; declared as Int, it starts from defaultInt. Names the new controller lacks are
        // dropped.
        std::vector<Param> rebuilt;
        for (const AnimatorParameter& p : controller->parameters) {
            Param q{p.name, p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
            if (const Param* old = Find(p.name); old && old->type == p.type)
                q = *old;
            rebuilt.push_back(q);
        }
        params_ = std::move(rebuilt);
    }
    // A new controller starts from its default state.
    const AnimatorState* start = controller ? controller->DefaultState() : nullptr;
    if (start) {
        Enter(start, start->name, 0.f);
    } else if (controller) {
        // A controller without states gets an unnamed looping state of length 1. With no
        // controller at all, the current state is left as it was.
        Enter(nullptr, "", 0.f);
    }
}

// The result points into params_, so it holds only until Writable adds an entry or
// EnsureController replaces the list.
Animator::Param* Animator::Find(std::string_view name) {
    for (Param& p : params_)
        if (p.name == name)
            return &p;
    return nullptr;
}

const Animator::Param* Animator::Find(std::string_view name) const {
    for (const Param& p : params_)
        if (p.name == name)
            return &p;
    return nullptr;
}

// Parameter warnings use the bare name as key, so an unknown name and a wrong type share one
// warning. States and events carry a prefix so that they cannot silence a parameter of the same
// name. Rebind does not forget the keys.
void Animator::WarnOnce(const std::string& key, const std::string& message) {
    if (std::find(warned_.begin(), warned_.end(), key) != warned_.end())
        return;
    warned_.push_back(key);
    Log::Warning(
        fmt::format("Animator on '{}': {}", gameObject() ? gameObject()->name() : "", message));
}

Animator::Param* Animator::Writable(std::string_view name, AnimatorParameterType type) {
    EnsureController();
    Param* p = Find(name);
    if (!p) {
        if (controller) {
            WarnOnce(std::string(name), fmt::format("no parameter '{}'", name));
            return nullptr;
        }
        // Without a controller the first setter fixes the type: after SetInteger("Hp"), a
        // SetFloat("Hp") is refused with a warning.
        params_.push_back(Param{std::string(name), type});
        return &params_.back();
    }
    if (p->type != type) {
        WarnOnce(std::string(name), fmt::format("parameter '{}' is a {}, not a {}", name,
                                                TypeName(p->type), TypeName(type)));
        return nullptr;
    }
    return p;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (Param* p = Writable(name, AnimatorParameterType::Bool))
        p->b = value;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (Param* p = Writable(name, AnimatorParameterType::Int))
        p->i = value;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (Param* p = Writable(name, AnimatorParameterType::Float))
        p->f = value;
}
void Animator::SetTrigger(const std::string& name) {
    // A trigger shares the b field with bools. It stays set until a transition that names it is
    // taken, or until ResetTrigger or Rebind.
    if (Param* p = Writable(name, AnimatorParameterType::Trigger))
        p->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (Param* p = Writable(name, AnimatorParameterType::Trigger))
        p->b = false;
}

bool Animator::GetBool(std::string_view name) const {
    const Param* p = Find(name);
    return p &&
           (p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger) &&
           p->b;
}
// The getters do not convert between types: reading a Float parameter here gives 0, not its
// rounded value. Being const, they also do not pick up a new controller; they read params_ as last
// built.
int Animator::GetInteger(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->type == AnimatorParameterType::Int ? p->i : 0;
}
float Animator::GetFloat(std::string_view name) const {
    const Param* p = Find(name);
    return p && p->type == AnimatorParameterType::Float ? p->f : 0.f;
}
bool Animator::HasParameter(std::string_view name) const {
    if (controller)
        return controller->FindParameter(name) != nullptr;
    return Find(name) != nullptr;
}

// ---- States -----------------------------------------------------------------------------------

void Animator::Enter(const AnimatorState* state, std::string_view name, float normalizedTime) {
    // The name is copied into a new string before the assignment, so it may be a view of
    // state_.name itself.
    state_.name = std::string(name);
    // Step divides by this length, so a missing state or a length not above 0 is played as 1
    // second.
    state_.length = state && state->length > 0.f ? state->length : 1.f;
    state_.loop = state ? state->loop : true;
    // A looping state may start at 2.5, in its third loop; a non-looping one is held at its end,
    // 1. The cursor starts there too, so events before the start time do not fire.
    state_.normalizedTime = state_.loop ? normalizedTime : std::min(normalizedTime, 1.f);
    eventCursor_ = state_.normalizedTime - kCursorSlack;
}

void Animator::Play(const std::string& stateName, float normalizedTime) {
    // This has to come before the jump. Otherwise the next Step would bind the controller and
    // enter its default state, undoing the jump.
    EnsureController();
    const AnimatorState* s = controller ? controller->FindState(stateName) : nullptr;
    if (controller && !s) {
        WarnOnce("state:" + std::string(stateName), fmt::format("no state '{}'", stateName));
        return;
    }
    Enter(s, stateName, std::max(normalizedTime, 0.f));
}

void Animator::Rebind() {
    // Emptied before EnsureController runs, so it finds no old values to carry over and takes the
    // controller's defaults.
    params_.clear();
    initialised_ = false;
    bound_ = nullptr;
    state_ = AnimatorStateInfo{};
    EnsureController();
}

// ---- Stepping ---------------------------------------------------------------------------------

bool Animator::Holds(const AnimatorCondition& c) const {
    const Param* p = Find(c.parameter);
    if (!p)
        return false;
    switch (p->type) {
        case AnimatorParameterType::Bool:
        case AnimatorParameterType::Trigger:
            if (c.mode == AnimatorConditionMode::If)
                return p->b;
            if (c.mode == AnimatorConditionMode::IfNot)
                return !p->b;
            // A mode that does not suit the parameter's type fails, as an unknown parameter does,
            // so its transition is not taken.
            return false;
        case AnimatorParameterType::Int:
        case AnimatorParameterType::Float: {
            // Ints are compared as floats, which is exact up to 16777216 in magnitude. Equals and
            // NotEqual allow no tolerance, so a summed float can narrowly miss its threshold.
            const float v = p->type == AnimatorParameterType::Int ? static_cast<float>(p->i) : p->f;
            switch (c.mode) {
                case AnimatorConditionMode::Greater:
                    return v > c.threshold;
                case AnimatorConditionMode::Less:
                    return v < c.threshold;
                case AnimatorConditionMode::Equals:
                    return v == c.threshold;
                case AnimatorConditionMode::NotEqual:
                    return v != c.threshold;
                default:
                    return false;
            }
        }
    }
    return false;
}

bool Animator::Ready(const AnimatorTransition& t, float normalized) const {
    // A little slack, so that a state played for exactly its length has reached its end.
    if (t.hasExitTime && normalized < t.exitTime - 1e-5f)
        return false;
    // With no conditions and no exit time, a transition is ready at once. In a looping state the
    // time keeps growing, so an exit time of 0.75 stays met in later loops.
    for (const AnimatorCondition& c : t.conditions)
        if (!Holds(c))
            return false;
    return true;
}

void Animator::FireEvents(const AnimatorState& state, float from, float to) {
    if (state.events.empty() || !(to > from))
        return;
    const TypeRegistry& registry = registry_ ? *registry_ : TypeRegistry::Global();
    const std::string stateName = state.name;
    // Whole loops are walked one by one; an enormous step only fires the last loop.
    float firstLoop = std::floor(from);
    const float lastLoop = state.loop ? std::floor(to) : 0.f;
    if (lastLoop - firstLoop > 64.f)
        firstLoop = lastLoop - 1.f;
    // Each event is placed on the unwrapped time line. For a step from 2.9 to 3.1, k takes 2 and
    // 3: an event at 0.95 fires as 2.95 and one at 0.05 as 3.05, while one at 0.5 gives 2.5 and
    // 3.5 and does not fire.
    for (float k = std::max(firstLoop, 0.f); k <= lastLoop; k += 1.f) {
        for (const AnimationEvent& e : state.events) {
            const float at = k + Clamp01(e.time);
            if (!(at > from && at <= to))
                continue;
            Value argument;
            switch (e.argument) {
                case AnimationEventArgument::None:
                    break;
                case AnimationEventArgument::Int:
                    argument = Value(e.intParameter);
                    break;
                case AnimationEventArgument::Float:
                    argument = Value(e.floatParameter);
                    break;
                case AnimationEventArgument::String:
                    argument = Value(e.stringParameter);
                    break;
            }
            bool reached = false;
            // Targets are gathered before any call, since an operation may add or remove
            // components and disturb a loop over the live list.
            std::vector<Ref<Component>> targets;
            for (const auto& c : gameObject()->components()) targets.emplace_back(c.get());
            for (const Ref<Component>& target : targets) {
                Component* c = target.get();
                if (!c || c->isDestroyed() || c == this)
                    continue;
                const TypeInfo* type = registry.TypeOf(*c);
                if (!type || type->FindOperations(e.function).empty())
                    continue;
                // Set before the call, so an operation that fails is logged as an error but not
                // also reported as unreached. The remaining components are still tried.
                reached = true;
                Result<> r = registry.Call(*c, e.function, argument);
                if (!r)
                    Log::Error(fmt::format("Animation event '{}' in state '{}' on '{}': {}",
                                           e.function, stateName, gameObject()->name(), r.error()));
            }
            if (!reached)
                WarnOnce("event:" + e.function,
                         fmt::format("animation event '{}' in state '{}' reached no operation",
                                     e.function, stateName));
            // An event may switch the state, or end the animator.
            if (!isActiveAndEnabled() || state_.name != stateName)
                return;
        }
    }
}

void Animator::Step(float deltaTime) {
    EnsureController();
    const AnimatorState* def = controller ? controller->FindState(state_.name) : nullptr;
    const float stateSpeed = def ? def->speed : 1.f;
    // The share of one play covered by this step: 0.1 s at speed 2, state speed 0.5 and length 2
    // gives 0.05.
    const float advance = deltaTime * speed * stateSpeed / state_.length;
    if (def && advance > 0.f && def->rootMotion != Vector3{0.f}) {
        // Root motion is per second, so the length plays no part: 3 units forward for 0.5 s at
        // speed 2 moves 3 units, along the moved object's own rotation.
        Transform* moved = rootMotionTarget ? rootMotionTarget.get() : transform();
        moved->SetPosition(moved->position() +
                           moved->rotation() *
                               (def->rootMotion * (deltaTime * speed * stateSpeed)));
    }
    if (advance > 0.f) {
        state_.normalizedTime += advance;
        // Rounding can leave the sum just short of 1. Snapping to 1 lets an event placed at the
        // very end fire.
        if (!state_.loop && state_.normalizedTime > 1.f - 1e-5f)
            state_.normalizedTime = 1.f;
    }
    const std::string before = state_.name;
    if (def)
        FireEvents(*def, eventCursor_, state_.normalizedTime);
    // After an event has switched the state, def describes the old one and Enter has already set
    // the new cursor, so neither may be used or overwritten here.
    if (state_.name != before || !isActiveAndEnabled())
        return;
    // Moving the cursor to the time reached keeps an event at exactly that time from firing again
    // in the next step.
    eventCursor_ = std::max(eventCursor_, state_.normalizedTime);
    if (!controller)
        return;
    // Any-state transitions first, then those leaving the current state, in list order.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimatorTransition& t : controller->transitions) {
            if (pass == 0 ? !t.anyState : (t.anyState || t.from != state_.name))
                continue;
            // Without this, a bool that stays true would restart the target state on each step.
            if (t.anyState && t.to == state_.name && !t.canTransitionToSelf)
                continue;
            const AnimatorState* target = controller->FindState(t.to);
            if (!target || !Ready(t, state_.normalizedTime))
                continue;
            // Only the triggers of the transition taken are cleared; others stay set for a later
            // step.
            for (const AnimatorCondition& c : t.conditions) {
                Param* p = Find(c.parameter);
                if (p && p->type == AnimatorParameterType::Trigger)
                    p->b = false;
            }
            Enter(target, target->name, 0.f);
            return;
        }
    }
}

void Animator::Awake() {
    EnsureController();
}

void Animator::OnEnable() {
    // The first enable does not rebind, so parameters set before it are kept.
    if (wasDisabled_ && !keepStateOnDisable)
        Rebind();
    wasDisabled_ = false;
}

void Animator::OnDisable() {
    wasDisabled_ = true;
}

void Animator::Update() {
    Step(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace bb
