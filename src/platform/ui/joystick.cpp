/*
 * Reduces a captured pointer, a scripted deflection or the keys to one vector, with Shape applying
 * the same limits to each source. OnPointerDown claims a pointer and fixes the centre, OnDrag
 * measures from that centre, and Release, reached by both OnPointerUp and OnDisable, lets go.
 * Direction chooses the source on each read; Update only maintains what is drawn.
 */
#include "platform/ui/joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace bb {

Vector2 Joystick::Shape(Vector2 v) const {
    if (v.x != v.x || v.y != v.y)
        return Vector2{0.f};  // NaN
    // The unused axis goes before the length is taken; otherwise (1, 1) on a horizontal stick
    // would be cut to 0.71 instead of reading 1.
    if (axisOptions == JoystickAxes::Horizontal)
        v.y = 0.f;
    if (axisOptions == JoystickAxes::Vertical)
        v.x = 0.f;
    const float length = glm::length(v);
    if (length > 1.f)
        v /= length;
    // The dead zone cuts without rescaling the rest: at 0.2, a length of 0.19 reads zero and 0.21
    // stays 0.21.
    if (length < deadZone || length == 0.f)
        return Vector2{0.f};
    return v;
}

Vector2 Joystick::KeyboardDirection() const {
    float x = 0.f, y = 0.f;
    if (Input::GetKey(Key::RightArrow) || Input::GetKey(Key::D))
        x += 1.f;
    if (Input::GetKey(Key::LeftArrow) || Input::GetKey(Key::A))
        x -= 1.f;
    if (Input::GetKey(Key::UpArrow) || Input::GetKey(Key::W))
        y += 1.f;
    if (Input::GetKey(Key::DownArrow) || Input::GetKey(Key::S))
        y -= 1.f;
    // Opposite keys cancel, and a diagonal (1, 1) is shortened to about (0.71, 0.71), so it is no
    // stronger than a single key.
    return Shape({x, y});
}

Vector2 Joystick::Direction() const {
    if (!isActiveAndEnabled())
        return Vector2{0.f};
    if (isPressed())
        return pointerInput_;
    if (scripted_ != Vector2{0.f})
        return scripted_;
    return keyboardInput ? KeyboardDirection() : Vector2{0.f};
}

void Joystick::SetAxes(float x, float y) {
    scripted_ = Shape({x, y});
}

float Joystick::ScreenRadius() const {
    if (RectTransform* bg = background.get()) {
        const Rect r = bg->ScreenRect();
        const float half = 0.5f * std::min(r.width, r.height);
        if (half > 0.f)
            return half;
    }
    const Canvas* c = Canvas::RootOf(*gameObject());
    // The fallback radius is in canvas units, so it needs the scale: 100 at a factor of 2/3 is
    // about 67 pixels.
    return std::max(radius, 1e-3f) * (c ? c->scaleFactor() : 1.f);
}

void Joystick::MoveHandle(const Vector2& deflection) {
    RectTransform* h = handle.get();
    if (!h)
        return;
    const RectTransform* bg = background.get();
    // Uses the background's unscaled local size, not its screen size, because the handle's
    // anchored position is in its parent's units.
    const float r = bg ? 0.5f * std::min(bg->rect().width, bg->rect().height) : radius;
    h->SetAnchoredPosition(deflection * r * handleRange);
}

void Joystick::HideFloatingBackground() {
    if (!floating || isPressed())
        return;
    if (RectTransform* bg = background.get())
        bg->gameObject()->SetActive(false);
}

void Joystick::OnEnable() {
    HideFloatingBackground();
}
void Joystick::Start() {
    HideFloatingBackground();
}

void Joystick::Update() {
    const bool held = isPressed() || scripted_ != Vector2{0.f};
    if (isPressed()) {
        shownCentre_ = centre_;
        shownDeflection_ = pointerInput_;
    } else if (held) {
        if (const RectTransform* zone = GetComponent<RectTransform>()) {
            const Rect r = zone->ScreenRect();
            shownCentre_ = {r.center().x, r.y + r.height * 0.3f};
        }
        shownDeflection_ = scripted_;
    }
    // Visibility falls by the frame's share of fadeTime: with 0.25, a frame of 0.05 s takes off
    // 0.2, so the stick is gone after five.
    if (held)
        visibility_ = 1.f;
    else if (visibility_ > 0.f)
        visibility_ = fadeTime > 0.f
                          ? std::max(0.f, visibility_ - Time::unscaledDeltaTime() / fadeTime)
                          : 0.f;
}

void Joystick::OnDisable() {
    Release();
    visibility_ = 0.f;
}

void Joystick::OnPointerDown(const PointerEvent& event) {
    if (isPressed() || !isActiveAndEnabled())
        return;  // one thumb at a time
    pointer_ = event.pointerId;
    RectTransform* bg = background.get();
    if (floating) {
        centre_ = event.position;
        if (bg) {
            bg->gameObject()->SetActive(true);
            bg->SetScreenPosition(event.position);
        }
    } else if (bg) {
        centre_ = bg->ScreenRect().center();
    } else if (RectTransform* own = GetComponent<RectTransform>()) {
        centre_ = own->ScreenRect().center();
    } else {
        centre_ = event.position;
    }
    // The press counts as a first drag, so touching a fixed stick off centre deflects it at once,
    // while a floating one starts at zero. OnDrag compares ids, so pointer_ must be set by now.
    OnDrag(event);
}

void Joystick::OnDrag(const PointerEvent& event) {
    if (event.pointerId != pointer_)
        return;
    pointerInput_ = Shape((event.position - centre_) / ScreenRadius());
    MoveHandle(pointerInput_);
}

void Joystick::OnPointerUp(const PointerEvent& event) {
    if (event.pointerId == pointer_)
        Release();
}

void Joystick::Release() {
    // Cleared first, since HideFloatingBackground does nothing while a pointer is held.
    pointer_ = kNoPointer;
    pointerInput_ = Vector2{0.f};
    MoveHandle(pointerInput_);
    HideFloatingBackground();
}

}  // namespace bb
