/*
 * Produces seedable random integers, floats and points. Random draws from one process-wide state
 * and RandomStream from four words of its own, and both use the same helpers: a seed is spread
 * over the state, a step yields 32 bits, and those bits are scaled to the range asked for. Adding
 * or dropping a draw shifts every later number of that sequence.
 */
#include "platform/core/random.h"

namespace bb {
namespace {

// xoshiro128** seeded through splitmix64.
struct State {
    // The starting state must not be all zero; these words also give a fixed sequence when
    // InitState is not called.
    std::uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x8AED2A6Bu};
};

State& TheState() {
    static State state;
    return state;
}

std::uint32_t Rotl(std::uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

// Advances x through the reference, so consecutive calls in Seed give different words.
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

void Seed(std::uint32_t* s, std::uint64_t seed) {
    std::uint64_t x = seed;
    std::uint64_t a = SplitMix(x), b = SplitMix(x);
    s[0] = static_cast<std::uint32_t>(a);
    s[1] = static_cast<std::uint32_t>(a >> 32);
    s[2] = static_cast<std::uint32_t>(b);
    s[3] = static_cast<std::uint32_t>(b >> 32);
    // An all-zero state would only ever produce zeros, so one word is forced to be nonzero.
    if ((s[0] | s[1] | s[2] | s[3]) == 0)
        s[0] = 1;
}

std::uint32_t Next(std::uint32_t* s) {
    const std::uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const std::uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

int IntRange(std::uint32_t bits, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // Widened before subtracting, because the distance between two ints can exceed an int.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                    static_cast<std::int64_t>(minInclusive));
    // Multiply-shift maps 32 random bits onto the span without modulo bias worth mentioning.
    std::uint64_t r = (static_cast<std::uint64_t>(bits) * span) >> 32;
    // For the range 10 to 16 the span is 6; bits of 0x80000000 give r = 3 and the result 13.
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r));
}

float Unit(std::uint32_t bits) {
    // 24 random bits over 2^24 − 1 steps so that both 0 and 1 can come out.
    return static_cast<float>(bits >> 8) / 16777215.0f;
}

float FloatRange(float t, float minInclusive, float maxInclusive) {
    float r = minInclusive + (maxInclusive - minInclusive) * t;
    // Rounding in the interpolation can miss the upper end, so it is returned exactly.
    if (t == 1.f)
        r = maxInclusive;
    return r;
}

}  // namespace

void Random::InitState(std::uint64_t seed) {
    Seed(TheState().s, seed);
}

std::uint32_t Random::NextU32() {
    return Next(TheState().s);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // An empty range returns before drawing, so it does not advance the sequence.
    if (maxExclusive <= minInclusive)
        return minInclusive;
    return IntRange(NextU32(), minInclusive, maxExclusive);
}

float Random::value() {
    return Unit(NextU32());
}

float Random::Range(float minInclusive, float maxInclusive) {
    return FloatRange(value(), minInclusive, maxInclusive);
}

RandomStream::RandomStream(std::uint64_t seed) {
    Seed(s_, seed);
}

std::uint32_t RandomStream::Next() {
    // Qualified because plain Next would find the member, which takes no argument.
    return bb::Next(s_);
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    return IntRange(Next(), minInclusive, maxExclusive);
}

float RandomStream::value() {
    return Unit(Next());
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    return FloatRange(value(), minInclusive, maxInclusive);
}

// Draws points in the enclosing cube until one falls inside the sphere, so the number of draws
// varies from call to call.
Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (glm::dot(p, p) <= 1.f)
            return p;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (glm::dot(p, p) <= 1.f)
            return p;
    }
}

}  // namespace bb
