// Graphic: the base of interface elements that draw something (texts and images).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bb {

class RectTransform;

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    // Whether this element catches pointer presses (so that what lies below it does not).
    bool raycastTarget = true;

    // The RectTransform beside it, or null.
    RectTransform* rectTransform() const;
    // The colour multiplied by the tint of a selectable on the same object (pressed, disabled).
    Color drawColor() const;
};

}  // namespace bb
