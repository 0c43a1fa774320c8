// Random: the game's seedable random numbers (same seed, same sequence, on every platform).
#pragma once

#include <cstdint>

#include "platform/core/math.h"

namespace bb {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // Whole number in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    // Float in [0, 1], both ends included.
    static float value();
    // A point inside the sphere of radius 1.
    static Vector3 insideUnitSphere();
    static Vector2 insideUnitCircle();

private:
    static std::uint32_t NextU32();
};

// A sequence of its own, for what must not shift the game's numbers (sound variety: what is heard
// never changes how a seeded run plays). Same methods and the same generator as Random.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed = 1);
    int Range(int minInclusive, int maxExclusive);
    float Range(float minInclusive, float maxInclusive);
    float value();

private:
    std::uint32_t Next();
    std::uint32_t s_[4];
};

}  // namespace bb
