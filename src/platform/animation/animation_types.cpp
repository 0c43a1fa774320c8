/*
 * Describes the animation and particle types to the type registry, giving each enum entry, field
 * and operation a text name. It goes from the parts to the whole: enums first, then the records
 * that use them, then the controller asset, and last the two components. It holds no state and
 * plays nothing itself.
 */
#include "platform/animation/animation_types.h"

#include "platform/animation/animation_curve.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_controller.h"
#include "platform/animation/particle_effect.h"
#include "platform/reflect/type_registry.h"

namespace bb {

// The names are plain strings, separate from the C++ identifiers beside them. Renaming a member
// leaves its registered name as it was, and a new member stays unknown to the registry until it
// gets a line here.
void RegisterAnimationTypes(TypeRegistry& r) {
    r.Enum<AnimatorParameterType>("AnimatorParameterType")
        .Entry("Float", AnimatorParameterType::Float)
        .Entry("Int", AnimatorParameterType::Int)
        .Entry("Bool", AnimatorParameterType::Bool)
        .Entry("Trigger", AnimatorParameterType::Trigger);
    r.Enum<AnimatorConditionMode>("AnimatorConditionMode")
        .Entry("If", AnimatorConditionMode::If)
        .Entry("IfNot", AnimatorConditionMode::IfNot)
        .Entry("Greater", AnimatorConditionMode::Greater)
        .Entry("Less", AnimatorConditionMode::Less)
        .Entry("Equals", AnimatorConditionMode::Equals)
        .Entry("NotEqual", AnimatorConditionMode::NotEqual);
    r.Enum<AnimationEventArgument>("AnimationEventArgument")
        .Entry("None", AnimationEventArgument::None)
        .Entry("Int", AnimationEventArgument::Int)
        .Entry("Float", AnimationEventArgument::Float)
        .Entry("String", AnimationEventArgument::String);

    // A key is just a time and a value, with no slope, which fits a curve read in straight lines:
    // between (0, 0) and (1, 2) the value at 0.5 is 1.
    r.Record<Keyframe>("Keyframe").Field("time", &Keyframe::time).Field("value", &Keyframe::value);
    // Registering the list does not sort it, so the keys must already be in order of rising time.
    r.Record<AnimationCurve>("AnimationCurve").Field("keys", &AnimationCurve::keys);

    // Float, Int and Bool each have a default field of their own; Trigger has none.
    r.Record<AnimatorParameter>("AnimatorParameter")
        .Field("name", &AnimatorParameter::name)
        .Field("type", &AnimatorParameter::type)
        .Field("defaultFloat", &AnimatorParameter::defaultFloat)
        .Field("defaultInt", &AnimatorParameter::defaultInt)
        .Field("defaultBool", &AnimatorParameter::defaultBool);
    // One threshold field serves whichever mode is set.
    r.Record<AnimatorCondition>("AnimatorCondition")
        .Field("parameter", &AnimatorCondition::parameter)
        .Field("mode", &AnimatorCondition::mode)
        .Field("threshold", &AnimatorCondition::threshold);
    // Because hasExitTime is a separate switch, an exitTime of 0 can be told apart from having no
    // exit time.
    r.Record<AnimatorTransition>("AnimatorTransition")
        .Field("from", &AnimatorTransition::from)
        .Field("anyState", &AnimatorTransition::anyState)
        .Field("to", &AnimatorTransition::to)
        .Field("conditions", &AnimatorTransition::conditions)
        .Field("hasExitTime", &AnimatorTransition::hasExitTime)
        .Field("exitTime", &AnimatorTransition::exitTime)
        .Field("canTransitionToSelf", &AnimatorTransition::canTransitionToSelf);
    // The three typed parameters pair up with the Int, Float and String entries of
    // AnimationEventArgument; None has no field.
    r.Record<AnimationEvent>("AnimationEvent")
        .Field("time", &AnimationEvent::time)
        .Field("function", &AnimationEvent::function)
        .Field("argument", &AnimationEvent::argument)
        .Field("intParameter", &AnimationEvent::intParameter)
        .Field("floatParameter", &AnimationEvent::floatParameter)
        .Field("stringParameter", &AnimationEvent::stringParameter);
    // Events are stored inside their state, so they belong to that state and not to the controller
    // as a whole.
    r.Record<AnimatorState>("AnimatorState")
        .Field("name", &AnimatorState::name)
        .Field("length", &AnimatorState::length)
        .Field("loop", &AnimatorState::loop)
        .Field("speed", &AnimatorState::speed)
        .Field("events", &AnimatorState::events)
        .Field("rootMotion", &AnimatorState::rootMotion);
    // This is a DataAsset, while Animator below is a Behaviour that refers to it: the states and
    // transitions live here, the playback settings there.
    r.Class<AnimatorController, DataAsset>("AnimatorController")
        .Field("parameters", &AnimatorController::parameters)
        .Field("states", &AnimatorController::states)
        .Field("transitions", &AnimatorController::transitions)
        .Field("defaultState", &AnimatorController::defaultState);

    // Triggers are the one kind of parameter that can be set through these operations; Float, Int
    // and Bool have no setter in the list. The speed here is separate from the speed of each
    // state.
    r.Class<Animator, Behaviour>("Animator")
        .Field("controller", &Animator::controller)
        .Field("speed", &Animator::speed)
        .Field("useUnscaledTime", &Animator::useUnscaledTime)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .Field("rootMotionTarget", &Animator::rootMotionTarget)
        .Operation<const std::string&>("SetTrigger", &Animator::SetTrigger)
        .Operation<const std::string&>("ResetTrigger", &Animator::ResetTrigger)
        .Operation<const std::string&>("Play", &Animator::Play)
        .Operation("Rebind", &Animator::Rebind);

    // useUnscaledTime is a different field from the one on Animator, so an object carrying both
    // components needs each set. Stopping and clearing are registered singly and combined, which
    // lets a caller choose by name without passing an argument.
    r.Class<ParticleEffect, Behaviour>("ParticleEffect")
        .Field("duration", &ParticleEffect::duration)
        .Field("loop", &ParticleEffect::loop)
        .Field("playOnAwake", &ParticleEffect::playOnAwake)
        .Field("emissionRate", &ParticleEffect::emissionRate)
        .Field("burstCount", &ParticleEffect::burstCount)
        .Field("startLifetime", &ParticleEffect::startLifetime)
        .Field("startSpeed", &ParticleEffect::startSpeed)
        .Field("startSize", &ParticleEffect::startSize)
        .Field("startColor", &ParticleEffect::startColor)
        .Field("spreadAngle", &ParticleEffect::spreadAngle)
        .Field("gravity", &ParticleEffect::gravity)
        .Field("maxParticles", &ParticleEffect::maxParticles)
        .Field("useUnscaledTime", &ParticleEffect::useUnscaledTime)
        .Operation("Play", &ParticleEffect::Play)
        .Operation("Stop", &ParticleEffect::Stop)
        .Operation("StopAndClear", &ParticleEffect::StopAndClear)
        .Operation("Clear", &ParticleEffect::Clear);
}

}  // namespace bb
