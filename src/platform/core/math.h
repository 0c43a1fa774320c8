// Math values and helpers: vectors, colours, rotations (y up, forward +z, degrees at the API).
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace bb {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

// A colour of four floats in 0–1.
struct Color {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;
    friend bool operator==(const Color&, const Color&) = default;
    static constexpr Color White() { return {1.f, 1.f, 1.f, 1.f}; }
    static constexpr Color Black() { return {0.f, 0.f, 0.f, 1.f}; }
    static constexpr Color Clear() { return {0.f, 0.f, 0.f, 0.f}; }
};

// A set of the 32 layers.
struct LayerMask {
    std::uint32_t bits = 0xffffffffu;
    static constexpr LayerMask Everything() { return {0xffffffffu}; }
    static constexpr LayerMask Nothing() { return {0u}; }
    static constexpr LayerMask Only(int layer) { return {1u << layer}; }
    constexpr bool Contains(int layer) const { return (bits >> layer) & 1u; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

namespace vec3 {
inline constexpr Vector3 zero{0.f, 0.f, 0.f};
inline constexpr Vector3 one{1.f, 1.f, 1.f};
inline constexpr Vector3 up{0.f, 1.f, 0.f};
inline constexpr Vector3 down{0.f, -1.f, 0.f};
inline constexpr Vector3 forward{0.f, 0.f, 1.f};
inline constexpr Vector3 back{0.f, 0.f, -1.f};
inline constexpr Vector3 right{1.f, 0.f, 0.f};
inline constexpr Vector3 left{-1.f, 0.f, 0.f};
}  // namespace vec3

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.f;
inline constexpr float kRad2Deg = 180.f / kPi;

// Scalar helpers.
float Clamp(float value, float lo, float hi);
int Clamp(int value, int lo, int hi);
float Clamp01(float value);
float Lerp(float a, float b, float t);  // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float Sign(float value);  // 1 for zero and positives, −1 for negatives
float MoveTowards(float current, float target, float maxDelta);
bool Approximately(float a, float b);

// Vector helpers.
Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped to [0, 1]
Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
float Distance(const Vector3& a, const Vector3& b);
float Magnitude(const Vector3& v);
Vector3 Normalized(const Vector3& v);  // zero for (near-)zero vectors
Vector3 ClampMagnitude(const Vector3& v, float maxLength);
float Angle(const Vector3& from, const Vector3& to);  // degrees, 0–180

// Rotation helpers (degrees).
Quaternion Identity();
Quaternion Euler(const Vector3& degrees);  // z, then x, then y
Quaternion Euler(float x, float y, float z);
Vector3 EulerAngles(const Quaternion& q);  // each in [0, 360)
Quaternion AngleAxis(float degrees, const Vector3& axis);
// The rotation whose forward is `forward` and whose up is as close to `up` as possible;
// identity for a zero forward.
Quaternion LookRotation(const Vector3& forward, const Vector3& up = vec3::up);
float Angle(const Quaternion& a, const Quaternion& b);  // degrees, 0–180
// Turns `from` towards `to` by at most maxDegrees, never past it; a negative amount turns away,
// at most until it faces the opposite way.
Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped

}  // namespace bb
