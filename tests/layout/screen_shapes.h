// The screen shapes the game is laid out for, in points with their pixel densities and insets.
#pragma once

#include "platform/render/screen.h"

struct ScreenShape {
    const char* name;
    int width, height;        // points
    float density;            // pixels per point
    bb::ScreenInsets insets;  // points
};

inline constexpr ScreenShape kScreenShapes[] = {
    {"360x640", 360, 640, 2.f, {}},
    {"393x851", 393, 851, 2.75f, {0.f, 20.f, 0.f, 32.f}},
    {"412x915", 412, 915, 2.625f, {0.f, 20.f, 0.f, 32.f}},
    {"768x1024", 768, 1024, 2.f, {}},
    {"1024x768", 1024, 768, 2.f, {}},
    {"1280x720", 1280, 720, 1.f, {}},
    {"1920x1080", 1920, 1080, 1.f, {}},
};
inline constexpr ScreenShape kDefaultShape{"1080x1920", 1080, 1920, 1.f, {}};

// Makes bb::Screen that shape: its size in pixels, its density and its safe insets.
inline void UseScreen(const ScreenShape& s) {
    bb::Screen::SetSize(static_cast<int>(s.width * s.density + 0.5f),
                        static_cast<int>(s.height * s.density + 0.5f));
    bb::Screen::SetDensity(s.density);
    bb::Screen::SetSafeInsets({s.insets.left * s.density, s.insets.bottom * s.density,
                               s.insets.right * s.density, s.insets.top * s.density});
}
