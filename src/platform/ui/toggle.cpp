#include "platform/ui/toggle.h"

#include "platform/ui/rect_transform.h"

namespace bb {

void Toggle::SetIsOn(bool value) {
    if (isOn_ == value)
        return;
    isOn_ = value;
    onValueChanged.Invoke(isOn_);
}

bool Toggle::Click() {
    if (!IsInteractable())
        return false;
    SetIsOn(!isOn_);
    return true;
}

void Toggle::OnPointerUp(const PointerEvent& event) {
    const bool wasPressed = isPressed() && pressedPointer() == event.pointerId;
    Selectable::OnPointerUp(event);
    if (!wasPressed || event.canceled)
        return;
    const RectTransform* rt = rectTransform();
    if (rt && !rt->Contains(event.position))
        return;
    Click();
}

}  // namespace bb
