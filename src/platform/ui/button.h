// Button: runs its click responses when pressed and released over it, or when clicked by code.
#pragma once

#include "platform/reflect/response_list.h"
#include "platform/ui/selectable.h"

namespace bb {

class Button : public Selectable {
public:
    ResponseList<> onClick;

    // Invokes the click responses when the button can be used (interactable, enabled, active);
    // returns whether it did.
    bool Click();

protected:
    // A release over the button by the pointer that pressed it clicks it.
    void OnReleasedOver() override;
};

}  // namespace bb
