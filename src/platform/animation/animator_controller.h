// AnimatorController: a state machine described by data — parameters, states, transitions, events.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_asset.h"
#include "platform/core/math.h"

namespace bb {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode {
    If,        // a bool is true, a trigger is set
    IfNot,     // a bool is false
    Greater,   // an int or float is above the threshold
    Less,      // an int or float is below the threshold
    Equals,    // an int equals the threshold
    NotEqual,  // an int differs from the threshold
};

struct AnimatorCondition {
    std::string parameter;
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    float threshold = 0.f;
};

// A move from one state (or from any state) to another when all conditions hold and, with an
// exit time, once the state has played that far (normalized time). Triggers named in the
// conditions are consumed when the transition is taken.
struct AnimatorTransition {
    std::string from;  // ignored when anyState is set
    bool anyState = false;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.f;
    bool canTransitionToSelf = false;  // any-state transitions only
};

enum class AnimationEventArgument { None, Int, Float, String };

// Calls an operation by name on the components of the animator's object when the state's
// normalized time passes `time` (0–1; once per loop).
struct AnimationEvent {
    float time = 0.f;
    std::string function;
    AnimationEventArgument argument = AnimationEventArgument::None;
    int intParameter = 0;
    float floatParameter = 0.f;
    std::string stringParameter;
};

struct AnimatorState {
    std::string name;
    float length = 1.f;  // seconds of one play at speed 1
    bool loop = true;
    float speed = 1.f;
    std::vector<AnimationEvent> events;
    // How far the motion carries its body per second at speed 1, in the moved object's own axes
    // (x right, y up, z forward): a run that moves the runner forward. Zero: the pose stays put.
    Vector3 rootMotion{0.f};
};

class AnimatorController : public DataAsset {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state

    const AnimatorState* FindState(std::string_view name) const;
    const AnimatorParameter* FindParameter(std::string_view name) const;
    // The state an animator starts in (null when there are no states).
    const AnimatorState* DefaultState() const;
    // Problems a designer should fix (unknown states or parameters, bad lengths); empty when
    // the controller is sound.
    std::vector<std::string> Check() const;
    // Logs every problem Check finds.
    void OnLoaded() override;
};

}  // namespace bb
