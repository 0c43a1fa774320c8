// ResolutionScaler: picks the share of the screen's resolution the world is drawn at, so a dense
// screen on a slow device keeps its frame rate: a cap on the world's pixels per point, and a scale
// that steps down while frames come late and back up while they are on time, above a floor.
#pragma once

#include <vector>

namespace bb {

struct ResolutionScalerOptions {
    float maxWorldPixelRatio = 2.f;  // the cap: world pixels per point on a denser screen
    float minWorldPixelRatio = 1.f;  // the floor (a screen less dense than this is never scaled)
    double budgetMs = 20.0;          // a frame interval above this is late (60 Hz, with room)
    int window = 10;                 // frames looked at for each decision
    float stepDown = 0.8f;           // the scale's factor after a late window
    float stepUp = 1.1f;             // after `calmWindows` on-time windows in a row
    int calmWindows = 3;
    double ignoreAboveMs = 1000.0;  // a longer gap is a hidden page or a hitch, not a slow frame
};

class ResolutionScaler {
public:
    explicit ResolutionScaler(ResolutionScalerOptions options = {});

    // One frame: the interval since the last one and the screen's pixels per point. Returns the
    // world's scale (0–1] of the drawn size on each side to draw the next frame with.
    float Update(double intervalMs, double pixelRatio);
    float scale() const { return scale_; }
    // The highest and lowest scale at a pixel ratio.
    float CapAt(double pixelRatio) const;
    float FloorAt(double pixelRatio) const;

private:
    ResolutionScalerOptions o_;
    std::vector<double> recent_;
    double ratio_ = 0.0;
    float scale_ = 1.f;
    int calm_ = 0;
};

}  // namespace bb
