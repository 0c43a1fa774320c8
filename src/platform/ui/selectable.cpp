/*
 * Lets one pointer at a time hold a control down, and derives its tint and completed releases from
 * that pointer and the interactable state.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

namespace bb {

void Selectable::SetInteractable(bool value) {
    interactable = value;
    if (!value)
        ReleasePress();
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled();
}

Color Selectable::currentTint() const {
    if (!IsInteractable())
        return disabledColor;
    return isPressed() ? pressedColor : normalColor;
}

RectTransform* Selectable::rectTransform() const {
    return GetComponent<RectTransform>();
}

void Selectable::OnPointerDown(const PointerEvent& event) {
    if (!IsInteractable() || pressedPointer_ != kNoPointer)
        return;
    pressedPointer_ = event.pointerId;
}

void Selectable::OnPointerUp(const PointerEvent& event) {
    // Read before ReleasePress clears the pointer, or no release would ever count as completed.
    const bool wasPressed = isPressed() && pressedPointer_ == event.pointerId;
    if (event.pointerId == pressedPointer_)
        ReleasePress();
    if (!wasPressed || event.canceled)
        return;
    const RectTransform* rt = rectTransform();
    if (rt && !rt->Contains(event.position))
        return;  // dragged off before letting go
    OnReleasedOver();
}

void Selectable::OnDisable() {
    // UiInput sends no release to a disabled component, so a press kept here would block later
    // ones after re-enabling.
    ReleasePress();
}

}  // namespace bb
