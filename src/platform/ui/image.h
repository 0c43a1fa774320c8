// Image: a sprite or a plain colour on the interface, optionally filled only in part.
#pragma once

#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace bb {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    Sprite* sprite = nullptr;  // none: a plain rectangle of the colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 fills from the left, 1 from the right; vertical: 0 bottom, 1 top;
    // radial: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount);  // clamped to 0–1
    void SetSprite(Sprite* value) { sprite = value; }
    // The sprite's name, or an empty string without one.
    std::string spriteName() const;

private:
    float fillAmount_ = 1.f;
};

}  // namespace bb
