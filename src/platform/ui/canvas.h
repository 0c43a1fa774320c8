// Canvas: the root of an interface; maps its reference resolution onto the screen.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect.h"

namespace bb {

// Interface objects live below a canvas. Canvas space has its origin at the lower-left corner of
// the screen, y up, in reference units: a canvas with the reference resolution 1080 x 1920 on a
// 720 x 1280 screen has a scale factor of 2/3 and is 1080 x 1920 units large.
// How the reference resolution is fitted to a screen of another shape.
enum class ScreenMatchMode {
    // Blends the width and height scales by matchWidthOrHeight.
    MatchWidthOrHeight,
    // The whole reference rectangle fits: the canvas is at least the reference size in both
    // directions, the spare room going to the longer side (a layout made for one portrait shape
    // then holds on taller phones, tablets and landscape screens alike).
    Expand,
    // The canvas is at most the reference size in both directions.
    Shrink,
};

// The canvas is laid out inside the screen's safe area (Screen::safeArea): its lower-left corner
// sits at the safe area's corner and its size is the safe area's.
class Canvas : public Behaviour {
public:
    Vector2 referenceResolution{1080.f, 1920.f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 matches the screen width, 1 the height, values between blend them (on a logarithmic
    // scale, so a screen twice as wide and half as high gives 1 at 0.5).
    float matchWidthOrHeight = 0.5f;
    // When false the canvas uses constantScaleFactor instead of following the screen size.
    bool scaleWithScreenSize = true;
    float constantScaleFactor = 1.f;
    // Among canvases, a higher order draws on top and takes pointer input first.
    int sortingOrder = 0;

    // Screen pixels per canvas unit (never below a tiny positive value).
    float scaleFactor() const;
    // The canvas size in canvas units (that of the safe area).
    Vector2 size() const;
    // Where the canvas's lower-left corner is on the screen, in pixels.
    Vector2 screenOrigin() const;
    // The whole canvas in canvas units, (0, 0, width, height).
    Rect rect() const { return {0.f, 0.f, size().x, size().y}; }
    Vector2 ScreenToCanvas(const Vector2& screenPoint) const {
        return (screenPoint - screenOrigin()) / scaleFactor();
    }
    Vector2 CanvasToScreen(const Vector2& canvasPoint) const {
        return canvasPoint * scaleFactor() + screenOrigin();
    }

    // The canvas this object belongs to: the outermost canvas among itself and its ancestors.
    static Canvas* RootOf(const GameObject& go);
};

// The screen size in pixels (set by the window or the render system).
Vector2 ScreenSize();
// The screen's safe area in pixels.
Rect SafeScreenRect();

}  // namespace bb
