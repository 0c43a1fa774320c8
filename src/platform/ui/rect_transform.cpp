/*
 * Computes interface rectangles on demand from anchors, pivot, size and the Transform's local
 * position and scale. A query recurses up through the laid-out ancestors until a Canvas or the
 * bare screen supplies the outermost frame, then composes scale and offset on the way back down.
 * Nothing is cached, so a change to a field or to an ancestor shows in the next query, and each
 * query costs a walk up the hierarchy.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/ui/canvas.h"

namespace bb {
namespace {

// Divides per axis and gives 0 where the divisor is practically zero, so a widget scaled to
// nothing yields finite coordinates: (10, 6) / (2, 0) is (5, 0).
Vector2 SafeDivide(const Vector2& a, const Vector2& b) {
    return {std::abs(b.x) > 1e-12f ? a.x / b.x : 0.f, std::abs(b.y) > 1e-12f ? a.y / b.y : 0.f};
}

}  // namespace

Vector2 RectTransform::anchoredPosition() const {
    const Vector3& p = transform()->localPosition();
    return {p.x, p.y};
}

// Keeps z, since the layout owns only x and y of the local position.
void RectTransform::SetAnchoredPosition(const Vector2& position) {
    const Vector3& p = transform()->localPosition();
    transform()->SetLocalPosition({position.x, position.y, p.z});
}

void RectTransform::Stretch() {
    anchorMin = {0.f, 0.f};
    anchorMax = {1.f, 1.f};
    sizeDelta = {0.f, 0.f};
    SetAnchoredPosition({0.f, 0.f});
}

RectTransform::Frame RectTransform::FrameOf(const GameObject& go) {
    // Canvas is tested first: it ends the recursion, even on an object that also has a
    // RectTransform.
    if (Canvas* c = go.GetComponent<Canvas>()) {
        Frame f;
        const float s = c->scaleFactor();
        f.scale = {s, s};
        f.offset = c->screenOrigin();
        f.local = c->rect();
        return f;
    }
    if (RectTransform* rt = go.GetComponent<RectTransform>())
        return rt->ComputeFrame();
    return {};
}

RectTransform::Frame RectTransform::ParentFrame() const {
    // Ancestors with neither component are skipped, so their own position and scale do not affect
    // the layout.
    for (const Transform* t = transform()->parent(); t; t = t->parent()) {
        const GameObject& go = *t->gameObject();
        if (go.GetComponent<Canvas>() || go.GetComponent<RectTransform>())
            return FrameOf(go);
    }
    Frame screen;
    screen.local = {0.f, 0.f, ScreenSize().x, ScreenSize().y};
    return screen;
}

RectTransform::Frame RectTransform::ComputeFrame() const {
    if (gameObject()->GetComponent<Canvas>())
        return FrameOf(*gameObject());
    const Frame parent = ParentFrame();
    const Vector2 pMin = parent.local.min();
    const Vector2 pSize = parent.local.size();
    const Vector2 aMin = pMin + anchorMin * pSize;
    // Example: in a parent spanning x −400 to 400, anchors 0 and 1 with sizeDelta −20 give a width
    // of 780; with pivot 0.5 and no offset the pivot lands at 0.
    const Vector2 aMax = pMin + anchorMax * pSize;
    const Vector2 size = (aMax - aMin) + sizeDelta;
    const Vector2 pivotInParent = aMin + (aMax - aMin) * pivot + anchoredPosition();
    const Vector3& s = transform()->localScale();
    Frame f;
    f.scale = parent.scale * Vector2{s.x, s.y};
    f.offset = parent.Apply(pivotInParent);
    // The rectangle is placed around its pivot, which is local (0, 0), so scaling leaves the pivot
    // where it is.
    f.local = {-size.x * pivot.x, -size.y * pivot.y, size.x, size.y};
    return f;
}

Rect RectTransform::rect() const {
    return ComputeFrame().local;
}

Rect RectTransform::ScreenRect() const {
    const Frame f = ComputeFrame();
    // A negative scale swaps the corners; MinMax puts them back in order so width and height stay
    // positive.
    return Rect::MinMax(f.Apply(f.local.min()), f.Apply(f.local.max()));
}

Rect RectTransform::CanvasRect() const {
    const Rect screen = ScreenRect();
    const Canvas* c = canvas();
    const float s = c ? c->scaleFactor() : 1.f;
    return {screen.x / s, screen.y / s, screen.width / s, screen.height / s};
}

Vector2 RectTransform::screenPosition() const {
    return ComputeFrame().offset;
}

void RectTransform::SetScreenPosition(const Vector2& screenPoint) {
    if (gameObject()->GetComponent<Canvas>())
        return;  // a canvas covers the screen
    const Frame parent = ParentFrame();
    const Vector2 inParent = SafeDivide(screenPoint - parent.offset, parent.scale);
    const Vector2 pMin = parent.local.min();
    const Vector2 pSize = parent.local.size();
    const Vector2 aMin = pMin + anchorMin * pSize;
    const Vector2 aMax = pMin + anchorMax * pSize;
    // Solves ComputeFrame's pivotInParent for the anchored position, so the anchors and size stay
    // untouched.
    SetAnchoredPosition(inParent - (aMin + (aMax - aMin) * pivot));
}

Vector2 RectTransform::ScreenToLocal(const Vector2& screenPoint) const {
    const Frame f = ComputeFrame();
    return SafeDivide(screenPoint - f.offset, f.scale);
}

Canvas* RectTransform::canvas() const {
    return Canvas::RootOf(*gameObject());
}

}  // namespace bb
