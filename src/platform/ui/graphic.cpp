/*
 * Looks up the rectangle beside a graphic, computes its drawn colour, and keeps an image's fill
 * amount in range.
 */
#include "platform/ui/graphic.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"

namespace bb {

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Color Graphic::drawColor() const {
    Color c = color;
    if (const Selectable* s = GetComponent<Selectable>()) {
        const Color tint = s->currentTint();
        // Alpha multiplies as well, so 0.5 under a tint of 0.5 draws at 0.25; the stored colour is
        // left as it was.
        c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }
    return c;
}

void Image::SetFillAmount(float amount) {
    fillAmount_ = amount != amount ? 0.f : Clamp01(amount);  // NaN reads as empty
}

std::string Image::spriteName() const {
    return sprite ? sprite->name() : std::string();
}

}  // namespace bb
