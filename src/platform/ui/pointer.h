// Pointer events: what the interface input router hands to the widget a press landed on.
#pragma once

#include "platform/core/math.h"

namespace bb {

// The mouse's pointer id; touches use their finger id.
inline constexpr int kMousePointerId = -1;
inline constexpr int kNoPointer = -1000;

struct PointerEvent {
    int pointerId = kMousePointerId;
    Vector2 position{0.f};       // screen pixels
    Vector2 pressPosition{0.f};  // where the press began
    Vector2 delta{0.f};          // since the previous event of this pointer
    bool canceled = false;       // the touch was cancelled rather than lifted (up events)
};

// Implemented by components that react to presses routed by UiInput. The press goes to the
// handler nearest above the topmost element under the pointer; that handler then receives the
// drags and the release of the same pointer, wherever it moves.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEvent& /*event*/) {}
    virtual void OnDrag(const PointerEvent& /*event*/) {}
    virtual void OnPointerUp(const PointerEvent& /*event*/) {}
};

}  // namespace bb
