// UiInput: routes touches and the mouse to the interface before the world sees them.
#pragma once

#include <vector>

#include "platform/core/object.h"
#include "platform/core/runtime.h"
#include "platform/ui/pointer.h"

namespace bb {

class Component;
class InputSystem;

// At the start of each frame, every new press (a touch that began, the primary mouse button going
// down) is hit-tested against the active canvases, topmost first: a higher sorting order first,
// then later in the hierarchy (drawn later) first. The topmost element that catches presses (a
// graphic with raycastTarget, or any control) takes it; the press goes to the nearest pointer
// handler on that element or above it, which then gets the drags and the release of the same
// pointer. An element without a handler swallows the press. A press that hits no element is
// left to the world.
//
// Add it to the runtime with the input system it reads; its order among the systems does not
// matter.
class UiInput : public System {
public:
    explicit UiInput(InputSystem& input) : input_(&input) {}

    void BeginFrame() override;

    // The topmost element under a screen point that catches presses, or null.
    Component* HitTest(const Vector2& screenPoint) const;
    // Whether the current press of this pointer landed on the interface.
    bool IsPointerOverUi(int pointerId) const;
    // Whether any current press landed on the interface.
    bool IsAnyPointerOverUi() const;

    // The UiInput of the current runtime, or null.
    static UiInput* Current();

private:
    struct Press {
        int pointerId;
        Ref<Component> handler;  // the component implementing PointerHandler, or empty
        bool overUi = false;
        Vector2 pressPosition{0.f};
        Vector2 lastPosition{0.f};
    };
    void Down(int pointerId, const Vector2& position);
    void Move(int pointerId, const Vector2& position);
    void Up(int pointerId, const Vector2& position, bool canceled);
    Press* Find(int pointerId);
    static PointerHandler* HandlerOf(Component* c);

    InputSystem* input_;
    std::vector<Press> presses_;
};

}  // namespace bb
