#include "platform/ui/button.h"

#include "platform/ui/rect_transform.h"

namespace bb {

bool Button::Click() {
    if (!IsInteractable())
        return false;
    onClick.Invoke();
    return true;
}

void Button::OnPointerUp(const PointerEvent& event) {
    const bool wasPressed = isPressed() && pressedPointer() == event.pointerId;
    Selectable::OnPointerUp(event);
    if (!wasPressed || event.canceled)
        return;
    const RectTransform* rt = rectTransform();
    if (rt && !rt->Contains(event.position))
        return;  // dragged off before letting go
    Click();
}

}  // namespace bb
