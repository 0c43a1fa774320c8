// Slider: a value between a minimum and a maximum, set by code or by dragging along the widget.
#pragma once

#include "platform/reflect/response_list.h"
#include "platform/ui/selectable.h"

namespace bb {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
public:
    // The range may be written directly; the value is read back clamped to it. The Set…
    // operations below also tell the listeners when the visible value changes.
    float minValue = 0.f;
    float maxValue = 1.f;
    bool wholeNumbers = false;  // the value is rounded to whole numbers (halves to even)
    SliderDirection direction = SliderDirection::LeftToRight;
    ResponseList<float> onValueChanged;
    // The designers' own fill picture: its anchors are kept spanning the filled part of the
    // slider (from the start end to the value). Without one the slider draws its own track.
    Ref<RectTransform> fillRect;

    // The value clamped to the range (and rounded for whole numbers).
    float value() const { return Visible(value_); }
    // Sets the value (clamped, rounded); invokes onValueChanged with the new value when it
    // differs from the old one.
    void SetValue(float v);
    // Keeps the value as given, without telling anyone (loaders and quiet refreshes); reads are
    // clamped to whatever the range is then.
    void SetValueWithoutNotify(float v);
    // The value as a fraction of the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float t);
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);

    void Awake() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

private:
    float Visible(float raw) const;
    // Re-applies the range to the stored value; notifies when the visible value moved.
    void RangeChanged(float oldValue);
    void DragTo(const Vector2& screenPoint);
    // Fits the fill picture to the value.
    void UpdateFill();
    float value_ = 0.f;
};

}  // namespace bb
