// Selectable: the base of interface controls (buttons, sliders, toggles): usable or not, pressed.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/pointer.h"

namespace bb {

class RectTransform;

class Selectable : public Behaviour, public PointerHandler {
public:
    // A control that is not interactable still catches presses (nothing below it gets them) but
    // does not react.
    bool interactable = true;
    // Tints multiplied into the colour of the graphics on the same object.
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void SetInteractable(bool value);
    // Interactable, enabled and in an active hierarchy.
    bool IsInteractable() const;
    // Held down by a pointer right now.
    bool isPressed() const { return pressedPointer_ != kNoPointer && IsInteractable(); }
    Color currentTint() const;
    RectTransform* rectTransform() const;

    void OnPointerDown(const PointerEvent& event) override;
    // Letting go releases the press; a release over the control by the pointer that pressed it
    // (not cancelled, not dragged off) calls OnReleasedOver.
    void OnPointerUp(const PointerEvent& event) override;
    void OnDisable() override;

protected:
    // A press completed over the control: buttons click, toggles flip.
    virtual void OnReleasedOver() {}
    // The pointer holding this control down, or kNoPointer.
    int pressedPointer() const { return pressedPointer_; }
    void ReleasePress() { pressedPointer_ = kNoPointer; }

private:
    int pressedPointer_ = kNoPointer;
};

}  // namespace bb
