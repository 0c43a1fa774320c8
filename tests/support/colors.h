// Colours for pixel checks: a colour from 0xRRGGBB, and whether two colours are near each other.
#pragma once

#include <cmath>

#include "platform/core/math.h"

inline bb::Color Hex(unsigned rgb) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, 1.f};
}

// Every channel but alpha within `tolerance`.
inline bool Near(const bb::Color& a, const bb::Color& b, float tolerance) {
    return std::fabs(a.r - b.r) < tolerance && std::fabs(a.g - b.g) < tolerance &&
           std::fabs(a.b - b.b) < tolerance;
}
