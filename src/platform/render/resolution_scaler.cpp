/*
 * Chooses the world's scale from the median of each full window of frame intervals. One late
 * window lowers the scale at once, while raising it takes several on-time windows in a row, which
 * damps swings between two scales.
 */
#include "platform/render/resolution_scaler.h"

#include <algorithm>

namespace bb {

ResolutionScaler::ResolutionScaler(ResolutionScalerOptions options) : o_(options) {}

float ResolutionScaler::CapAt(double pixelRatio) const {
    if (pixelRatio <= o_.maxWorldPixelRatio)
        return 1.f;
    return static_cast<float>(o_.maxWorldPixelRatio / pixelRatio);
}

float ResolutionScaler::FloorAt(double pixelRatio) const {
    if (pixelRatio <= o_.minWorldPixelRatio)
        return CapAt(pixelRatio);
    // With the default options a ratio of 3 gives a floor of 1/3 and a cap of 2/3; min keeps the
    // floor from passing the cap.
    return std::min(CapAt(pixelRatio), static_cast<float>(o_.minWorldPixelRatio / pixelRatio));
}

float ResolutionScaler::Update(double intervalMs, double pixelRatio) {
    if (pixelRatio <= 0.0)
        pixelRatio = 1.0;
    if (pixelRatio != ratio_) {  // a new screen (or the first frame): start at the cap
        ratio_ = pixelRatio;
        scale_ = CapAt(pixelRatio);
        recent_.clear();
        calm_ = 0;
    }
    if (intervalMs <= 0.0 || intervalMs > o_.ignoreAboveMs)
        return scale_;
    recent_.push_back(intervalMs);
    if (static_cast<int>(recent_.size()) < std::max(1, o_.window))
        return scale_;
    // The median ignores a lone slow frame, which would pull an average up.
    std::nth_element(recent_.begin(), recent_.begin() + recent_.size() / 2, recent_.end());
    const double median = recent_[recent_.size() / 2];
    recent_.clear();
    const float lo = FloorAt(pixelRatio), hi = CapAt(pixelRatio);
    if (median > o_.budgetMs) {
        scale_ = std::max(lo, scale_ * o_.stepDown);
        calm_ = 0;
    } else if (++calm_ >= o_.calmWindows) {
        scale_ = std::min(hi, scale_ * o_.stepUp);
        calm_ = 0;
    }
    return scale_;
}

}  // namespace bb
