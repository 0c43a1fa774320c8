#include "platform/ui/button.h"

namespace bb {

bool Button::Click() {
    if (!IsInteractable())
        return false;
    onClick.Invoke();
    return true;
}

void Button::OnReleasedOver() {
    Click();
}

}  // namespace bb
