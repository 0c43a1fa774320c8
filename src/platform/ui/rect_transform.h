// RectTransform: where an interface object sits in its parent's rectangle (anchors, pivot, size).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace bb {

class Canvas;

// Sits beside the Transform of an interface object. The parent rectangle is that of the nearest
// ancestor with a RectTransform, or the whole canvas when that ancestor is the canvas (an object
// outside any canvas is laid out on the screen at scale 1).
//
// The anchored position is the Transform's local position (x, y), so tweens and pulses of the
// local position move the widget; the Transform's local scale (x, y) scales the rectangle and
// its children about the pivot. Rotation is not applied to interface rectangles.
class RectTransform : public Component {
public:
    // Corners of the anchor rectangle as fractions of the parent rectangle (0–1).
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    // The point the rectangle is placed and scaled by, as a fraction of its own size.
    Vector2 pivot{0.5f, 0.5f};
    // Size added to the anchor rectangle's size (the whole size for point anchors).
    Vector2 sizeDelta{100.f, 100.f};

    // Offset of the pivot from the anchor reference point, in the parent's units.
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(const Vector2& position);
    // Fills the parent: anchors at its corners, no size delta, no offset.
    void Stretch();

    // This rectangle in its own local space (origin at the pivot, before its own scale).
    Rect rect() const;
    // This rectangle in canvas units and in screen pixels (scales of the hierarchy applied).
    Rect CanvasRect() const;
    Rect ScreenRect() const;
    bool Contains(const Vector2& screenPoint) const { return ScreenRect().Contains(screenPoint); }

    // The pivot in screen pixels, and moving the object so that its pivot lands on a screen point.
    Vector2 screenPosition() const;
    void SetScreenPosition(const Vector2& screenPoint);
    // A screen point in this rectangle's local space (origin at the pivot).
    Vector2 ScreenToLocal(const Vector2& screenPoint) const;

    // The canvas this object is drawn on, or null.
    Canvas* canvas() const;

private:
    // Maps local coordinates to screen pixels: screen = local * scale + offset.
    struct Frame {
        Vector2 scale{1.f};
        Vector2 offset{0.f};
        Rect local;  // the rectangle in local coordinates
        Vector2 Apply(const Vector2& p) const { return p * scale + offset; }
    };
    Frame ComputeFrame() const;
    // The frame of the parent rectangle of this one.
    Frame ParentFrame() const;
    static Frame FrameOf(const GameObject& go);
};

}  // namespace bb
