// AnimationCurve: a value over time drawn by designers as keys, read between keys in straight
// lines and held flat before the first key and after the last.
#pragma once

#include <vector>

namespace bb {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
};

struct AnimationCurve {
    std::vector<Keyframe> keys;  // by rising time

    // The curve's value at `time`; 0 for a curve without keys.
    float Evaluate(float time) const;

    // A straight rise from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1) {
        return AnimationCurve{{{t0, v0}, {t1, v1}}};
    }
};

}  // namespace bb
