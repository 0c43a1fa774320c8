/*
 * Maps a number in a range to a position along the widget and back. Presses and drags become a
 * fraction in DragTo, go through SetNormalizedValue to SetValue, and end as a stored value, a
 * refitted fill picture and, if the visible value moved, a notification. Reads pass through
 * Visible, so the stored number may lie outside the range without callers seeing it.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.h"

namespace bb {

float Slider::Visible(float raw) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    if (raw != raw)
        raw = lo;  // NaN
    float v = std::clamp(raw, lo, hi);
    if (wholeNumbers) {
        v = std::nearbyint(v);
        // Rounding can step outside a fractional range: with 0.5 to 2.5, a raw 0.5 rounds to 0,
        // and this moves it up to 1.
        const float first = std::ceil(lo), last = std::floor(hi);
        if (first <= last)
            v = std::clamp(v, first, last);  // a range holding no whole number: as is
    }
    return v;
}

void Slider::Awake() {
    UpdateFill();
}

void Slider::SetValue(float v) {
    const float old = value();
    value_ = Visible(v);
    UpdateFill();
    const float now = value();
    if (now != old)
        onValueChanged.Invoke(now);
}

void Slider::SetValueWithoutNotify(float v) {
    // Stored raw on purpose: 50 kept while maxValue is 1 reads as 1, and reads as 50 once maxValue
    // is 100.
    value_ = v;
    UpdateFill();
}

void Slider::UpdateFill() {
    RectTransform* fill = fillRect.get();
    if (!fill)
        return;
    const float t = normalizedValue();
    Vector2 lo{0.f}, hi{1.f};
    switch (direction) {
        case SliderDirection::LeftToRight:
            hi.x = t;
            break;
        case SliderDirection::RightToLeft:
            // The filled part ends at the right edge: t = 0.25 spans anchors 0.75 to 1.
            lo.x = 1.f - t;
            break;
        case SliderDirection::BottomToTop:
            hi.y = t;
            break;
        case SliderDirection::TopToBottom:
            lo.y = 1.f - t;
            break;
    }
    fill->anchorMin = lo;
    fill->anchorMax = hi;
    fill->sizeDelta = Vector2{0.f};
    fill->SetAnchoredPosition(Vector2{0.f});
}

float Slider::normalizedValue() const {
    if (maxValue == minValue)
        return 0.f;
    return (value() - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) {
    SetValue(LerpUnclamped(minValue, maxValue, Clamp01(t)));
}

void Slider::RangeChanged(float oldValue) {
    value_ = Visible(value_);
    UpdateFill();
    const float now = value();
    if (now != oldValue)
        onValueChanged.Invoke(now);
}

void Slider::SetMinValue(float v) {
    // Taken before the range changes, because value() is computed from the current range.
    const float old = value();
    minValue = v;
    RangeChanged(old);
}

void Slider::SetMaxValue(float v) {
    const float old = value();
    maxValue = v;
    RangeChanged(old);
}

void Slider::SetWholeNumbers(bool v) {
    const float old = value();
    wholeNumbers = v;
    RangeChanged(old);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    // The base may have refused the press, as when the control is disabled or another pointer
    // holds it.
    if (isPressed() && pressedPointer() == event.pointerId)
        DragTo(event.position);
}

void Slider::OnDrag(const PointerEvent& event) {
    if (isPressed() && pressedPointer() == event.pointerId)
        DragTo(event.position);
}

void Slider::DragTo(const Vector2& screenPoint) {
    const RectTransform* rt = rectTransform();
    if (!rt)
        return;
    const Rect r = rt->ScreenRect();
    float t = 0.f;
    switch (direction) {
        case SliderDirection::LeftToRight:
        case SliderDirection::RightToLeft:
            // A rectangle without width gives 0 rather than a division by zero; fractions beyond
            // the ends are clamped in SetNormalizedValue.
            t = r.width > 0.f ? (screenPoint.x - r.x) / r.width : 0.f;
            if (direction == SliderDirection::RightToLeft)
                t = 1.f - t;
            break;
        case SliderDirection::BottomToTop:
        case SliderDirection::TopToBottom:
            t = r.height > 0.f ? (screenPoint.y - r.y) / r.height : 0.f;
            if (direction == SliderDirection::TopToBottom)
                t = 1.f - t;
            break;
    }
    SetNormalizedValue(t);
}

}  // namespace bb
