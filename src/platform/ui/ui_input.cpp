/*
 * Turns each frame's touches and mouse state into press, drag and release calls on interface
 * components. Down hit-tests once and records the press with its handler; Move and Up then look it
 * up by pointer id, so a drag keeps its handler even after leaving the element. Presses that hit
 * nothing are recorded too, with overUi false, and so remain the world's when they later slide
 * over the interface.
 */
#include "platform/ui/ui_input.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace bb {
namespace {

// A Behaviour has its own enabled state to check; any other component counts as usable while its
// object is active in the hierarchy. Destruction is tested first, before the object is consulted.
bool Usable(const Component* c) {
    if (c->isDestroyed())
        return false;
    if (const auto* b = dynamic_cast<const Behaviour*>(c))
        return b->isActiveAndEnabled();
    return c->gameObject()->activeInHierarchy();
}

// The component of go that catches presses, or null.
Component* TargetOn(const GameObject& go) {
    for (const auto& owned : go.components()) {
        Component* c = owned.get();
        if (!Usable(c))
            continue;
        if (const auto* g = dynamic_cast<const Graphic*>(c); g && g->raycastTarget)
            return c;
        // Matches by type without asking whether a control is interactable, which is how a
        // greyed-out button still blocks what lies beneath it.
        if (dynamic_cast<PointerHandler*>(c))
            return c;
    }
    return nullptr;
}

}  // namespace

UiInput* UiInput::Current() {
    return Runtime::HasCurrent() ? Runtime::Current().GetSystem<UiInput>() : nullptr;
}

// Checked again before each event, because an earlier callback may have disabled or destroyed the
// component since the press began.
PointerHandler* UiInput::HandlerOf(Component* c) {
    return c && Usable(c) ? dynamic_cast<PointerHandler*>(c) : nullptr;
}

Component* UiInput::HitTest(const Vector2& screenPoint) const {
    if (!Runtime::HasCurrent())
        return nullptr;
    std::vector<Canvas*> canvases;
    // Just root canvases are listed, since the search through children already reaches the
    // elements of nested ones.
    for (Canvas* c : Runtime::Current().scenes().FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && Canvas::RootOf(*c->gameObject()) == c)
            canvases.push_back(c);
    // The sort is stable, so canvases of equal order stay as found and the backward walk tries the
    // later one first.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        // Pre-order is drawing order, so the last hit is the topmost.
        std::vector<RectTransform*> elements =
            (*c)->gameObject()->GetComponentsInChildren<RectTransform>();
        for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
            Component* target = TargetOn(*(*e)->gameObject());
            if (target && (*e)->Contains(screenPoint))
                return target;
        }
    }
    return nullptr;
}

bool UiInput::IsPointerOverUi(int pointerId) const {
    for (const Press& p : presses_)
        if (p.pointerId == pointerId)
            return p.overUi;
    return false;
}

bool UiInput::IsAnyPointerOverUi() const {
    return std::any_of(presses_.begin(), presses_.end(), [](const Press& p) { return p.overUi; });
}

UiInput::Press* UiInput::Find(int pointerId) {
    for (Press& p : presses_)
        if (p.pointerId == pointerId)
            return &p;
    return nullptr;
}

void UiInput::BeginFrame() {
    // Brings the input state up to date first, whatever the order in which the systems run.
    input_->EnsureFrame();
    for (const Touch& t : input_->touches()) {
        switch (t.phase) {
            case TouchPhase::Began:
                Down(t.fingerId, t.position);
                break;
            case TouchPhase::Moved:
                Move(t.fingerId, t.position);
                break;
            case TouchPhase::Stationary:
                break;
            case TouchPhase::Ended:
                Up(t.fingerId, t.position, false);
                break;
            case TouchPhase::Canceled:
                Up(t.fingerId, t.position, true);
                break;
        }
    }
    const Vector2 mouse = input_->mousePosition();
    if (input_->GetMouseButtonDown(0)) {
        Down(kMousePointerId, mouse);
    } else if (input_->GetMouseButtonUp(0)) {
        Up(kMousePointerId, mouse, false);
    } else if (input_->GetMouseButton(0)) {
        Move(kMousePointerId, mouse);
    }
}

void UiInput::Down(int pointerId, const Vector2& position) {
    // Cancelling the old press keeps at most one entry per pointer id, which Find and Up rely on.
    if (Find(pointerId))
        Up(pointerId, position, true);  // a press that never saw its release
    Press press{pointerId, {}, false, position, position};
    Component* target = HitTest(position);
    press.overUi = target != nullptr;
    // The handler: the target itself, or the nearest one above it.
    for (const Transform* t = target ? target->transform() : nullptr; t; t = t->parent()) {
        Component* found = nullptr;
        for (const auto& owned : t->gameObject()->components())
            if (HandlerOf(owned.get())) {
                found = owned.get();
                break;
            }
        if (found) {
            press.handler.Reset(found);
            break;
        }
        // Tested after the components of this object, so a handler on the root canvas itself can
        // still be chosen. A nested canvas does not stop the climb.
        Canvas* c = t->gameObject()->GetComponent<Canvas>();
        if (c && Canvas::RootOf(*t->gameObject()) == c)
            break;  // not above the canvas
    }
    // Recorded before the handler runs, so IsPointerOverUi already answers for this press inside
    // OnPointerDown.
    presses_.push_back(press);
    if (PointerHandler* h = HandlerOf(press.handler.get())) {
        PointerEvent e{pointerId, position, position, Vector2{0.f}, false};
        h->OnPointerDown(e);
    }
}

void UiInput::Move(int pointerId, const Vector2& position) {
    Press* p = Find(pointerId);
    if (!p || position == p->lastPosition)
        return;
    // The movement is measured from the previous position, so the event is built before
    // lastPosition is overwritten.
    PointerEvent e{pointerId, position, p->pressPosition, position - p->lastPosition, false};
    p->lastPosition = position;
    if (PointerHandler* h = HandlerOf(p->handler.get()))
        h->OnDrag(e);
}

void UiInput::Up(int pointerId, const Vector2& position, bool canceled) {
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [pointerId](const Press& p) { return p.pointerId == pointerId; });
    if (it == presses_.end())
        return;
    // Copied and erased before any callback: handlers see the press as over, and changes they
    // cause to the list cannot invalidate what is used below.
    const Press press = *it;
    presses_.erase(it);
    PointerEvent e{pointerId, position, press.pressPosition, position - press.lastPosition,
                   canceled};
    if (PointerHandler* h = HandlerOf(press.handler.get())) {
        if (!canceled && position != press.lastPosition) {
            PointerEvent drag = e;
            drag.canceled = false;
            h->OnDrag(drag);  // the last stretch of the movement, then the release
            // The drag callback may have disabled or destroyed its own component, so the handler
            // is looked up again before the release.
            if (!(h = HandlerOf(press.handler.get())))
                return;
        }
        h->OnPointerUp(e);
    }
}

}  // namespace bb
