/*
 * Holds the look-ups an animator uses on a controller's lists, and a consistency check that runs
 * when the asset is loaded. Check uses the same look-ups and collects its findings as text;
 * OnLoaded logs them, and neither changes the asset.
 */
#include "platform/animation/animator_controller.h"

#include <fmt/format.h>

#include "platform/core/log.h"

namespace bb {

// The first match wins, so a later state with the same name can't be reached by name. The pointer
// refers into the states list and holds until that list changes.
const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    for (const AnimatorState& s : states)
        if (s.name == name)
            return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name)
            return &p;
    return nullptr;
}

const AnimatorState* AnimatorController::DefaultState() const {
    if (states.empty())
        return nullptr;
    // A default name that matches no state falls back to the first one, so only an empty list
    // gives null.
    if (const AnimatorState* s = FindState(defaultState))
        return s;
    return &states.front();
}

std::vector<std::string> AnimatorController::Check() const {
    std::vector<std::string> problems;
    if (!defaultState.empty() && !FindState(defaultState))
        problems.push_back(fmt::format("the default state '{}' does not exist", defaultState));
    for (size_t i = 0; i < states.size(); ++i) {
        const AnimatorState& s = states[i];
        // Written as a negation so that a NaN length is reported too.
        if (!(s.length > 0.f))
            problems.push_back(
                fmt::format("state '{}' has a length of {} (must be above 0)", s.name, s.length));
        // Compares with earlier entries only, so a pair is reported once; three states of one name
        // give three messages.
        for (size_t j = 0; j < i; ++j)
            if (states[j].name == s.name)
                problems.push_back(fmt::format("state '{}' is listed twice", s.name));
    }
    for (size_t i = 0; i < transitions.size(); ++i) {
        const AnimatorTransition& t = transitions[i];
        const std::string where =
            fmt::format("transition {} ({} -> {})", i, t.anyState ? "any state" : t.from, t.to);
        if (!t.anyState && !FindState(t.from))
            problems.push_back(fmt::format("{}: no state '{}'", where, t.from));
        if (!FindState(t.to))
            problems.push_back(fmt::format("{}: no state '{}'", where, t.to));
        // Without a condition it could pull the machine to its target from whichever state is
        // playing.
        if (t.anyState && t.conditions.empty())
            problems.push_back(fmt::format("{}: an any-state transition needs a condition", where));
        for (const AnimatorCondition& c : t.conditions) {
            const AnimatorParameter* p = FindParameter(c.parameter);
            if (!p) {
                problems.push_back(fmt::format("{}: no parameter '{}'", where, c.parameter));
                continue;
            }
            const bool flag =
                p->type == AnimatorParameterType::Bool || p->type == AnimatorParameterType::Trigger;
            const bool flagMode =
                c.mode == AnimatorConditionMode::If || c.mode == AnimatorConditionMode::IfNot;
            // Flags go with If and IfNot, numbers with the comparisons. A Bool tested with Greater
            // gives flag true and flagMode false and is reported, because the animator treats such
            // a condition as never met.
            if (flag != flagMode)
                problems.push_back(fmt::format("{}: parameter '{}' cannot be tested that way",
                                               where, c.parameter));
            if (p->type == AnimatorParameterType::Trigger && c.mode == AnimatorConditionMode::IfNot)
                problems.push_back(
                    fmt::format("{}: trigger '{}' can only be tested as set", where, c.parameter));
        }
    }
    return problems;
}

// Problems are only logged; loading is not stopped by them.
void AnimatorController::OnLoaded() {
    for (const std::string& p : Check())
        Log::Error(fmt::format("Animator controller '{}': {}", name(), p));
}

}  // namespace bb
