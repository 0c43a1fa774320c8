// Toggle: an on/off switch that flips when clicked.
#pragma once

#include "platform/reflect/response_list.h"
#include "platform/ui/selectable.h"

namespace bb {

class Toggle : public Selectable {
public:
    ResponseList<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Invokes onValueChanged when the state changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value) { isOn_ = value; }
    // Flips the state when the toggle can be used; returns whether it did.
    bool Click();

protected:
    void OnReleasedOver() override;

private:
    bool isOn_ = true;
};

}  // namespace bb
