#include "platform/ui/button.h"

#include "platform/store/store.h"

namespace bb {

bool Button::Click() {
    if (!IsInteractable())
        return false;
    // One press is one player action: whatever its responses write to the store lands together
    // (a shop press steps the tier and pays in two bound calls).
    StoreBatch batch;
    onClick.Invoke();
    return true;
}

void Button::OnReleasedOver() {
    Click();
}

}  // namespace bb
