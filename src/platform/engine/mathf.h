#pragma once
// The maths the game uses, on GLM. Conventions: +z is forward, +y is up, +x is
// right; angles are degrees; Euler angles apply about z, then x, then y.

#include <cmath>
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace roost {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat4 = glm::mat4;
using Color = glm::vec4;  // r, g, b, a in 0..1

namespace mathf {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;
constexpr float kEpsilon = 1.17549435e-38f;

inline const vec3 kForward{0, 0, 1};
inline const vec3 kBack{0, 0, -1};
inline const vec3 kUp{0, 1, 0};
inline const vec3 kDown{0, -1, 0};
inline const vec3 kRight{1, 0, 0};
inline const vec3 kLeft{-1, 0, 0};
inline const quat kIdentity{1, 0, 0, 0};

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline float InverseLerp(float a, float b, float v) { return a != b ? Clamp01((v - a) / (b - a)) : 0.0f; }
inline vec3 Lerp(const vec3& a, const vec3& b, float t) { return a + (b - a) * Clamp01(t); }
inline float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
inline bool Approximately(float a, float b) {
  return std::fabs(b - a) < std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
}
float Repeat(float t, float length);
float PingPong(float t, float length);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
// Shortest signed difference from `current` to `target`, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
// Round half to even, as the game's rounding rules expect (2.5 -> 2, 3.5 -> 4).
int RoundToInt(float v);
float Round(float v);
// Truncation toward zero (-2.7 -> -2).
inline int TruncToInt(float v) { return static_cast<int>(v); }
int FloorToInt(float v);
int CeilToInt(float v);
// Smooth 2-D noise in 0..1.
float PerlinNoise(float x, float y);

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
  return SmoothDamp(current, target, velocity, smoothTime, INFINITY, deltaTime);
}
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
vec3 SmoothDamp(const vec3& current, const vec3& target, vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime);
inline vec3 SmoothDamp(const vec3& current, const vec3& target, vec3& velocity, float smoothTime, float deltaTime) {
  return SmoothDamp(current, target, velocity, smoothTime, INFINITY, deltaTime);
}

// Vectors.
inline float Magnitude(const vec3& v) { return std::sqrt(glm::dot(v, v)); }
inline float SqrMagnitude(const vec3& v) { return glm::dot(v, v); }
vec3 Normalized(const vec3& v);  // zero for tiny vectors
vec3 ClampMagnitude(const vec3& v, float maxLength);
inline float Distance(const vec3& a, const vec3& b) { return Magnitude(a - b); }
vec3 MoveTowards(const vec3& current, const vec3& target, float maxDistanceDelta);
vec3 RotateTowards(const vec3& current, const vec3& target, float maxRadiansDelta, float maxMagnitudeDelta);
vec3 Project(const vec3& v, const vec3& onNormal);
vec3 ProjectOnPlane(const vec3& v, const vec3& planeNormal);
vec3 Reflect(const vec3& dir, const vec3& normal);
// Unsigned angle in degrees between two directions.
float Angle(const vec3& from, const vec3& to);
float SignedAngle(const vec3& from, const vec3& to, const vec3& axis);

// Rotations.
quat Euler(float x, float y, float z);
inline quat Euler(const vec3& e) { return Euler(e.x, e.y, e.z); }
// Euler angles of a rotation, each in [0, 360).
vec3 EulerAngles(const quat& q);
quat AngleAxis(float degrees, const vec3& axis);
quat LookRotation(const vec3& forward, const vec3& up = kUp);
quat FromToRotation(const vec3& from, const vec3& to);
float Angle(const quat& a, const quat& b);
quat RotateTowards(const quat& from, const quat& to, float maxDegreesDelta);
quat Slerp(const quat& a, const quat& b, float t);  // spherical, t clamped
quat Lerp(const quat& a, const quat& b, float t);   // normalised blend, t clamped
quat Normalize(const quat& q);
quat Inverse(const quat& q);

// Transforms a point by translation, rotation and scale (T * R * S).
mat4 TRS(const vec3& t, const quat& r, const vec3& s);

}  // namespace mathf
}  // namespace roost
