// Joystick: the on-screen stick, read as two axes in [−1, 1]; driven by a pointer, keys or script.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/pointer.h"

namespace bb {

class RectTransform;

enum class JoystickAxes { Both, Horizontal, Vertical };

// Its own RectTransform is the zone that takes presses (often the whole screen behind the other
// widgets). A press in the zone puts the stick's centre under the thumb (floating) or uses the
// background's centre (fixed); dragging deflects it, by at most one background radius. The
// deflection keeps its direction and is clamped to length 1; below the dead zone it reads zero.
//
// Without a pointer on it, a deflection set by SetAxes holds; without that, the arrow keys and
// W, A, S, D deflect it (when keyboardInput is on).
class Joystick : public Behaviour, public PointerHandler {
public:
    float handleRange = 1.f;  // how far the handle travels, in background radii
    float deadZone = 0.f;     // deflections shorter than this (0–1) read as zero
    JoystickAxes axisOptions = JoystickAxes::Both;
    bool floating = true;  // the background shows under the thumb and hides on release
    bool keyboardInput = true;
    float radius = 100.f;    // canvas units; the radius when there is no background
    float fadeTime = 0.25f;  // seconds of real time the drawn stick takes to fade after release
    Ref<RectTransform> background;
    Ref<RectTransform> handle;  // a child of the background, anchored at its centre

    float Horizontal() const { return Direction().x; }
    float Vertical() const { return Direction().y; }
    Vector2 Direction() const;
    // A deflection from a script or a tool, clamped and dead-zoned like a drag; it holds until
    // changed, and (0, 0) lets go of it.
    void SetAxes(float x, float y);
    void SetDirection(const Vector2& direction) { SetAxes(direction.x, direction.y); }
    // A pointer is holding the stick.
    bool isPressed() const { return pointer_ != kNoPointer; }

    // For drawing a stick that has no pictures of its own: where its centre is (screen pixels),
    // its radius in screen pixels, the knob's offset from the centre in screen pixels, and how
    // much it shows (1 while held, fading to 0 after release). A scripted hold shows the stick
    // low in the middle of its zone.
    Vector2 screenCentre() const { return shownCentre_; }
    float screenRadius() const { return ScreenRadius(); }
    Vector2 knobOffset() const { return shownDeflection_ * ScreenRadius() * handleRange; }
    float visibility() const { return visibility_; }

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

private:
    Vector2 Shape(Vector2 v) const;
    Vector2 KeyboardDirection() const;
    float ScreenRadius() const;
    void MoveHandle(const Vector2& deflection);
    void Release();
    void HideFloatingBackground();

    int pointer_ = kNoPointer;
    Vector2 centre_{0.f};  // screen pixels
    Vector2 pointerInput_{0.f};
    Vector2 scripted_{0.f};
    Vector2 shownCentre_{0.f};
    Vector2 shownDeflection_{0.f};
    float visibility_ = 0.f;
};

}  // namespace bb
