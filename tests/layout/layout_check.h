// The layout check: walks what the interface shows on the current screen and reports widgets
// that cover one another without saying so, leave the safe area, hold text that does not fit or
// is too small to read, or are too small to touch.
#pragma once

#include <string>
#include <vector>

namespace bb {
class UiPainter;
}

struct LayoutCheckOptions {
    float minTouchPoints = 44.f;  // the shorter side of a control, in points
    float minTextPoints = 10.f;   // the font size of the smallest letters, in points
    float slackPoints = 1.5f;     // overlaps and overhangs up to this are rounding, not faults
};

// One line per fault, naming the widgets by their paths ("Canvas/WinPanel/NextButton"), for the
// canvases of the loaded scenes as laid out for bb::Screen's size, safe area and density.
// A widget covering the whole canvas is a background or a panel's backdrop and may lie under
// anything; what comes before a modal backdrop (one that catches presses) is hidden from the
// player and is not checked. Transparent and empty widgets are not checked either.
std::vector<std::string> CheckLayout(bb::UiPainter& painter,
                                     const LayoutCheckOptions& options = {});
