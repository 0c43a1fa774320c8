/*
 * Implements the scalar, vector and rotation helpers as free functions without shared state.
 * Angles are degrees at the interface and become radians only around the trigonometric calls.
 * Degenerate input, such as a zero axis or parallel directions, is caught before a division or
 * normalization could yield NaN. Euler and EulerAngles depend on the same rotation order and must
 * change together.
 */
#include "platform/core/math.h"

#include <algorithm>
#include <cmath>

namespace bb {

float Clamp(float value, float lo, float hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}
int Clamp(int value, int lo, int hi) {
    return value < lo ? lo : (value > hi ? hi : value);
}
float Clamp01(float value) {
    return Clamp(value, 0.f, 1.f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
float Sign(float value) {
    return value >= 0.f ? 1.f : -1.f;
}

// A negative maxDelta moves away from the target: from 2 towards 5 with -1 gives 1.
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + Sign(target - current) * maxDelta;
}

// The tolerance grows with the larger operand: near 1000 it is about 0.001. The tiny floor is
// needed because the comparison is strict; without it, two zeros would not count as equal.
bool Approximately(float a, float b) {
    return std::fabs(b - a) <
           std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.1754944e-38f * 8.f);
}

Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
}

Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
    Vector3 delta = target - current;
    float sq = glm::dot(delta, delta);
    // The sign test is needed because squaring loses it: a distance of -5 would otherwise count as
    // a reach of 5 and snap to the target. The zero test prevents a division by zero below.
    if (sq == 0.f || (maxDistance >= 0.f && sq <= maxDistance * maxDistance))
        return target;
    float dist = std::sqrt(sq);
    return current + delta / dist * maxDistance;
}

float Distance(const Vector3& a, const Vector3& b) {
    return Magnitude(a - b);
}
float Magnitude(const Vector3& v) {
    return std::sqrt(glm::dot(v, v));
}

Vector3 Normalized(const Vector3& v) {
    float m = Magnitude(v);
    return m > 1e-5f ? v / m : Vector3(0.f);
}

Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    float sq = glm::dot(v, v);
    if (sq > maxLength * maxLength)
        return v / std::sqrt(sq) * maxLength;
    return v;
}

float Angle(const Vector3& from, const Vector3& to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f)
        return 0.f;
    // Rounding can push the cosine slightly past 1, where acos returns NaN.
    float d = Clamp(glm::dot(from, to) / denom, -1.f, 1.f);
    return std::acos(d) * kRad2Deg;
}

Quaternion Identity() {
    return Quaternion(1.f, 0.f, 0.f, 0.f);
}

Quaternion AngleAxis(float degrees, const Vector3& axis) {
    Vector3 n = Normalized(axis);
    if (n == Vector3(0.f))
        return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

Quaternion Euler(float x, float y, float z) {
    // The rightmost factor acts first, so z is applied before x and x before y.
    return AngleAxis(y, vec3::up) * AngleAxis(x, vec3::right) * AngleAxis(z, vec3::forward);
}
Quaternion Euler(const Vector3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

namespace {
// fmod keeps the sign, so -90 becomes 270 after the first correction. The second handles a tiny
// negative such as -1e-6, where adding 360 rounds to exactly 360 and must wrap to 0.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    if (r < 0.f)
        r += 360.f;
    if (r >= 360.f)
        r -= 360.f;
    return r;
}
}  // namespace

Vector3 EulerAngles(const Quaternion& qIn) {
    // Inverse of Euler(): q = Ry * Rx * Rz. Read the angles off the rotation matrix.
    Quaternion q = glm::normalize(qIn);
    glm::mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    float sx = -m[2][1];              // row 1, column 2
    sx = Clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    // Past roughly 89.2° of pitch, cos x is nearly zero and so are both arguments of each atan2,
    // which makes separate y and z unreliable.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.f;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

Quaternion LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Normalized(forward);
    if (f == Vector3(0.f))
        return Identity();
    Vector3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Up parallel to forward: pick any perpendicular right.
        r = glm::cross(std::fabs(f.x) < 0.9f ? vec3::right : vec3::forward, f);
        r = glm::cross(f, r);
        r = glm::cross(r, f);
    }
    r = Normalized(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

float Angle(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
    d = std::min(d, 1.f);
    // Angles below about 0.16° are reported as 0, which RotateTowards relies on to treat the two
    // rotations as equal.
    return d > 1.f - 1e-6f ? 0.f : 2.f * std::acos(d) * kRad2Deg;
}

Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f)
        return maxDegrees >= 0.f ? to : from;
    float t = maxDegrees / angle;
    if (t >= 1.f)
        return to;
    // Turning away stops once the rotation faces the opposite way (180° from the target).
    float minT = (angle - 180.f) / angle;
    if (t < minT)
        t = minT;
    // Negating one quaternion keeps its rotation but selects the shorter arc.
    Quaternion b = to;
    if (glm::dot(from, b) < 0.f)
        b = -b;
    float theta = std::acos(Clamp(glm::dot(glm::normalize(from), glm::normalize(b)), -1.f, 1.f));
    // The weights below divide by this sine, so nearly equal inputs are blended linearly instead.
    float s = std::sin(theta);
    if (s < 1e-6f)
        return glm::normalize(glm::lerp(from, b, Clamp01(t)));
    Quaternion q = (from * std::sin((1.f - t) * theta) + b * std::sin(t * theta)) * (1.f / s);
    return glm::normalize(q);
}

Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

}  // namespace bb
