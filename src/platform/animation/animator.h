// Animator: named parameters and a state machine that game code drives (SetBool, SetTrigger …).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animator_controller.h"
#include "platform/core/component.h"

namespace bb {

class TypeRegistry;

// The state the animator is in.
struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0.f;  // 1 per play of the state; keeps growing while it loops
    float length = 1.f;
    bool loop = true;
};

// With a controller, the parameters are the controller's (setting an unknown one, or one of
// another type, is warned about once and ignored) and the states are its states. Without one,
// any parameter springs into being when first set and Play accepts any state name, so code can
// drive a bare animator.
//
// Animators advance after the game's behaviours in each frame (they run late in the frame
// order), with scaled time unless told otherwise; a transition is taken at most once per frame.
class Animator : public Behaviour {
public:
    static constexpr int kExecutionOrder = 10000;

    Animator();

    AnimatorController* controller = nullptr;
    float speed = 1.f;
    bool useUnscaledTime = false;
    // When off (the default), enabling the animator again starts it over: default state,
    // default parameters.
    bool keepStateOnDisable = false;
    // What a state's root motion moves: this object's own transform when empty (usually the
    // character's root, of which the animated model is a child).
    Ref<Transform> rootMotionTarget;

    void SetBool(const std::string& name, bool value);
    bool GetBool(std::string_view name) const;  // for a trigger: whether it is set
    void SetInteger(const std::string& name, int value);
    int GetInteger(std::string_view name) const;
    void SetFloat(const std::string& name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool HasParameter(std::string_view name) const;

    // Jumps to a state at once (normalized time as given). Unknown states are warned about.
    void Play(const std::string& stateName) { Play(stateName, 0.f); }
    void Play(const std::string& stateName, float normalizedTime);
    const std::string& currentStateName() const { return state_.name; }
    float normalizedTime() const { return state_.normalizedTime; }
    bool IsInState(std::string_view name) const { return state_.name == name; }
    const AnimatorStateInfo& currentState() const { return state_; }
    // Parameters back to their defaults and the default state.
    void Rebind();

    // Advances by a time step (the frame does this; tools and tests may too).
    void Step(float deltaTime);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Registry used to call animation events (the global one unless set).
    void SetRegistry(const TypeRegistry* registry) { registry_ = registry; }

private:
    struct Param {
        std::string name;
        AnimatorParameterType type;
        float f = 0.f;
        int i = 0;
        bool b = false;
    };
    void EnsureController();
    Param* Find(std::string_view name);
    const Param* Find(std::string_view name) const;
    // The parameter to write, or null (after a warning) when it may not be written that way.
    Param* Writable(std::string_view name, AnimatorParameterType type);
    void WarnOnce(const std::string& key, const std::string& message);
    bool Holds(const AnimatorCondition& c) const;
    bool Ready(const AnimatorTransition& t, float normalized) const;
    void Enter(const AnimatorState* state, std::string_view name, float normalizedTime);
    void FireEvents(const AnimatorState& state, float from, float to);

    std::vector<Param> params_;
    AnimatorStateInfo state_;
    const AnimatorController* bound_ = nullptr;  // the controller params_ were built from
    bool initialised_ = false;
    bool wasDisabled_ = false;
    float eventCursor_ = 0.f;  // normalized time up to which events have fired
    std::vector<std::string> warned_;
    const TypeRegistry* registry_ = nullptr;
};

}  // namespace bb
