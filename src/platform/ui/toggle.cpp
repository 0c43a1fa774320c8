/*
 * Flips a stored on/off state when a press completes over the control, notifying listeners when it
 * changes.
 */
#include "platform/ui/toggle.h"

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

void Toggle::OnReleasedOver() {
    Click();
}

}  // namespace bb
