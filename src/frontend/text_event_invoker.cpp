/*
 * Turns stored values, numbers and strings into the text of one widget. Direct values and the
 * steps of a count all end in Write, which adds the prefix and suffix. A count runs as a routine
 * that starts from _previousValue; its handle is kept so that a new count can replace one still
 * running.
 */
#include "frontend/text_event_invoker.h"

#include <cmath>

#include "events/game_event.h"
#include "platform/core/number_format.h"
#include "platform/core/time.h"
#include "platform/reflect/type_registry.h"
#include "platform/store/store.h"
#include "platform/ui/text.h"

std::string FormatNumber(const std::string& format, int value) {
    if (format == "N0" || format == "n0")
        return bb::numfmt::N0(value);
    if (format == "f0" || format == "F0")
        return bb::numfmt::F0(value);
    if (format == "f2" || format == "F2")
        return bb::numfmt::F2(value);
    if (format == "#")
        return bb::numfmt::Hash(value);
    return bb::numfmt::General(value);
}

void TextEventInvoker::Awake() {
    if (!m_notObject)
        m_text = GetComponent<bb::Text>();
}

void TextEventInvoker::OnEnable() {
    ShowStored();
}

void TextEventInvoker::Start() {
    ShowStored();
}

// A missing key shows as 0 or as empty text between prefix and suffix; None leaves the widget's
// text alone.
void TextEventInvoker::ShowStored() {
    const bb::KeyValueStore& store = bb::Store::Current();
    switch (storedValueType) {
        case StoredValueType::FLOAT:
            Invoke(store.GetFloat(m_prefKey, 0.f));
            break;
        case StoredValueType::STRING:
            InvokeStr(store.GetString(m_prefKey, ""));
            break;
        case StoredValueType::INT:
            Invoke(store.GetInt(m_prefKey, 0));
            break;
        case StoredValueType::None:
            break;
    }
}

// Looks the widget up when none is held yet, for writes that come before Awake. It does not ask
// m_notObject, so an unset m_text falls back to the own widget even then.
void TextEventInvoker::CheckTxtObj() {
    if (!m_text)
        m_text = GetComponent<bb::Text>();
}

void TextEventInvoker::Write(const std::string& value) {
    CheckTxtObj();
    if (m_text)
        m_text->SetText(m_prefix + value + m_suffix);
}

// Single values use the plain decimal; NumberFormat applies to counts only.
void TextEventInvoker::Invoke(float f) {
    Write(bb::numfmt::General(f));
}

void TextEventInvoker::Invoke(int i) {
    Write(bb::numfmt::General(i));
}

void TextEventInvoker::InvokeStr(const std::string& s) {
    Write(s);
}

void TextEventInvoker::InvokeCountingUp(int i) {
    // The count has to start before _previousValue moves, since CountText reads it as its starting
    // number. The other way round, start and target would be equal and nothing would be written.
    UpdateText(i);
    _previousValue = i;
}

void TextEventInvoker::UpdateText(int newValue) {
    // Two counts running at once would overwrite each other's numbers in the same widget.
    if (CountingRoutine.IsRunning())
        StopRoutine(CountingRoutine);
    CountingRoutine = StartRoutine(CountText(newValue));
}

// Counts in equal whole steps, one every 1/CountFPS seconds. CountFPS and Duration are divisors
// and must be above 0. When the target equals the start, neither loop runs and the text stays.
bb::Routine TextEventInvoker::CountText(int target) {
    const float wait = 1.f / static_cast<float>(CountFPS);
    int p = _previousValue;
    const double exact =
        static_cast<double>(target - p) / (static_cast<double>(Duration) * CountFPS);
    // Rounding away from zero keeps the step from being 0, which would never reach the target.
    // From 0 to 70 at 30 steps a second over 1 s, 2.33 becomes 3, so the count takes 24 steps and
    // ends a little early, after about 0.8 s.
    const int step = static_cast<int>(target - p >= 0 ? std::ceil(exact) : std::floor(exact));
    // The ticks keep to their own pace: every step at a slow count, every few at a fast one.
    const float tickGap = countStepEvery > 0.f ? 1.f / countStepEvery : 0.f;
    // Starting with a full gap lets the first step tick at once.
    float sinceTick = tickGap;
    auto tick = [&] {
        // The small tolerance absorbs float rounding when steps add up to just the gap. At 30
        // steps and 15 ticks a second, steps 1, 3, 5 and so on raise the event; with a gap of 0
        // every step does.
        if (OnCountStep && sinceTick >= tickGap * 0.999f) {
            OnCountStep->Raise();
            sinceTick = 0.f;
        }
        sinceTick += wait;
    };
    if (p < target) {
        do {
            // The last step is cut to land on the target: 69 + 3 gives 70, not 72.
            p = std::min(p + step, target);
            Write(FormatNumber(NumberFormat, p));
            tick();
            co_await bb::WaitForSeconds{wait};
        } while (p < target);
    } else if (p > target) {
        do {
            // The step is negative here, so max is what stops it from passing the target.
            p = std::max(p + step, target);
            Write(FormatNumber(NumberFormat, p));
            tick();
            co_await bb::WaitForSeconds{wait};
        } while (p > target);
    }
}

void RegisterTextEventInvoker(bb::TypeRegistry& r) {
    using T = TextEventInvoker;
    r.Enum<T::StoredValueType>("TextEventInvoker.StoredValueType")
        .Entry("FLOAT", T::StoredValueType::FLOAT)
        .Entry("STRING", T::StoredValueType::STRING)
        .Entry("INT", T::StoredValueType::INT)
        .Entry("None", T::StoredValueType::None);
    // Invoke has two overloads, so the template argument says which one each entry binds.
    r.Class<T, bb::Behaviour>("TextEventInvoker")
        .Field("m_notObject", &T::m_notObject)
        .Field("OnCountStep", &T::OnCountStep)
        .Field("countStepEvery", &T::countStepEvery)
        .Field("m_text", &T::m_text)
        .Field("m_prefix", &T::m_prefix)
        .Field("m_suffix", &T::m_suffix)
        .Field("m_prefKey", &T::m_prefKey)
        .Field("storedValueType", &T::storedValueType)
        .Field("CountFPS", &T::CountFPS)
        .Field("Duration", &T::Duration)
        .Field("NumberFormat", &T::NumberFormat)
        .Field("_previousValue", &T::_previousValue)
        .Operation<float>("Invoke", &T::Invoke)
        .Operation<int>("Invoke", &T::Invoke)
        .Operation("InvokeStr", &T::InvokeStr)
        .Operation("InvokeCountingUp", &T::InvokeCountingUp)
        .Operation("UpdateText", &T::UpdateText)
        .Operation("CheckTxtObj", &T::CheckTxtObj);
}
