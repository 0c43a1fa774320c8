// TextEventInvoker: writes values into a text widget — stored values on show, numbers, strings,
// and numbers that count up to a new value.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/routines/routine.h"

namespace bb {
class Text;
class TypeRegistry;
}  // namespace bb

class GameEvent;

class TextEventInvoker : public bb::Behaviour {
public:
    enum class StoredValueType { FLOAT = 0, STRING = 1, INT = 2, None = 3 };

    bool m_notObject = false;  // keep m_text as set instead of taking the own widget
    bb::Ref<bb::Text> m_text;
    std::string m_prefix;
    std::string m_suffix;
    std::string m_prefKey;  // shown when enabled, read as storedValueType says
    StoredValueType storedValueType = StoredValueType::FLOAT;
    bb::RoutineHandle CountingRoutine;
    int CountFPS = 30;
    float Duration = 1.f;
    std::string NumberFormat = "N0";
    int _previousValue = 0;
    // Raised as a count moves on, at most `countStepEvery` times a second (its ticking sound).
    GameEvent* OnCountStep = nullptr;
    float countStepEvery = 15.f;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

    void Invoke(float f);
    void Invoke(int i);
    void InvokeStr(const std::string& s);
    // Counts the shown number from the last target to i; the next count starts from i.
    void InvokeCountingUp(int i);
    // Stops the running count, if any, and counts from the last target to newValue.
    void UpdateText(int newValue);
    void CheckTxtObj();

private:
    void Write(const std::string& value);
    void ShowStored();
    bb::Routine CountText(int target);
};

// A number in one of the game's text formats: "N0" (grouped), "f0"/"F0", "f2"/"F2", "#";
// anything else writes the plain decimal.
std::string FormatNumber(const std::string& format, int value);

void RegisterTextEventInvoker(bb::TypeRegistry& registry);
