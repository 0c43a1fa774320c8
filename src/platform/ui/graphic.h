// Graphic: the base of interface elements that draw something (texts and images).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace bb {

class RectTransform;
class UiMaterial;

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    // Whether this element catches pointer presses (so that what lies below it does not).
    bool raycastTarget = true;
    // A shared look drawn in place of the plain graphic (none: the graphic as it is).
    UiMaterial* material = nullptr;

    // The RectTransform beside it, or null.
    RectTransform* rectTransform() const;
    // The colour multiplied by the tint of a selectable on the same object (pressed, disabled).
    Color drawColor() const;
};

}  // namespace bb
