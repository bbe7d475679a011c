/*
 * Scalar, noise, smoothing, vector and rotation maths as free functions that share no mutable
 * state. Smoothing keeps its progress in the caller's velocity, which must be passed back on each
 * step. Angle helpers take and return degrees and build on Repeat and DeltaAngle to go the short
 * way round. Several vector and rotation functions fall back to zero or identity when an input is
 * too short to give a direction.
 */
#include "platform/engine/mathf.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace roost::mathf {

float Repeat(float t, float length) {
  if (length == 0.0f) return 0.0f;
  // Floor, unlike a truncating remainder, wraps negatives upward: Repeat(-30, 360) is 330. The
  // clamp catches rounding just outside the range.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  // Folds a cycle of twice the length: with length 3, t = 4 gives 3 - |4 - 3| = 2.
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  // A negative maxDelta gets here and moves away from the target.
  return current + Sign(target - current) * maxDelta;
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  // Brings the difference to the short way round: from 10 to 350 is 340, which becomes -20.
  // Exactly 180 stays positive.
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
  float d = DeltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  // Aiming at current + d lets the step cross the wrap point. The result is not wrapped: 358
  // towards 10 by 5 gives 363.
  return MoveTowards(current, current + d, maxDelta);
}

float LerpAngle(float a, float b, float t) {
  float d = Repeat(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return a + d * Clamp01(t);
}

int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }  // default mode: half to even
float Round(float v) { return std::nearbyint(v); }
int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }

namespace {
// Ken Perlin's improved noise permutation.
const uint8_t kPerm[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
// The low three hash bits pick one of eight gradients, four diagonal and four along the axes; the
// result is its dot product with the offset.
float Grad(int hash, float x, float y) {
  switch (hash & 7) {
    case 0: return x + y;
    case 1: return -x + y;
    case 2: return x - y;
    case 3: return -x - y;
    case 4: return x;
    case 5: return -x;
    case 6: return y;
    default: return -y;
  }
}
// The mask keeps sums such as P(xi) + yi + 1, which can exceed 255, inside the table.
int P(int i) { return kPerm[i & 255]; }
}  // namespace

float PerlinNoise(float x, float y) {
  float fx = std::floor(x), fy = std::floor(y);
  // Masking makes the pattern repeat every 256 units, and works for negative cells too.
  int xi = static_cast<int>(fx) & 255, yi = static_cast<int>(fy) & 255;
  float xf = x - fx, yf = y - fy;
  // The fade curve is flat at 0 and 1, so neighbouring cells join smoothly. At whole coordinates
  // the offsets cancel the gradients and the result is 0.5.
  float u = Fade(xf), v = Fade(yf);
  int aa = P(P(xi) + yi), ab = P(P(xi) + yi + 1), ba = P(P(xi + 1) + yi), bb = P(P(xi + 1) + yi + 1);
  float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
  float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
  float n = LerpUnclamped(x1, x2, v);  // about -1..1
  return Clamp01((n + 1.0f) * 0.5f);
}

// A critically damped spring: `e` approximates exp(-x) by a polynomial, and the minimum smoothTime
// keeps omega finite.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float original = target;
  float maxChange = maxSpeed * smoothTime;
  change = Clamp(change, -maxChange, maxChange);
  // Limiting the distance limits the speed; the target moves to match the shortened change, and
  // `original` keeps the real one for the overshoot test.
  target = current - change;
  float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  if ((original - current > 0.0f) == (out > original)) {  // no overshoot
    out = original;
    velocity = deltaTime > 0.0f ? (out - original) / deltaTime : 0.0f;
  }
  return out;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
  // Moves the target to within 180 degrees of current so the plain version takes the short way.
  target = current + DeltaAngle(current, target);
  return SmoothDamp(current, target, velocity, smoothTime, maxSpeed, deltaTime);
}

vec3 SmoothDamp(const vec3& current, const vec3& targetIn, vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  vec3 change = current - targetIn;
  vec3 original = targetIn;
  // Limits the length of the whole vector, not each axis, so the direction of travel is kept.
  change = ClampMagnitude(change, maxSpeed * smoothTime);
  vec3 target = current - change;
  vec3 temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * e;
  vec3 out = target + (change + temp) * e;
  // A positive dot product means the step went past the target, so it snaps there and stops.
  if (glm::dot(original - current, out - original) > 0.0f) {
    out = original;
    velocity = deltaTime > 0.0f ? (out - original) / deltaTime : vec3(0);
  }
  return out;
}

vec3 Normalized(const vec3& v) {
  float m = Magnitude(v);
  return m > 1e-5f ? v / m : vec3(0);
}

vec3 ClampMagnitude(const vec3& v, float maxLength) {
  float sq = SqrMagnitude(v);
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

vec3 MoveTowards(const vec3& current, const vec3& target, float maxDistanceDelta) {
  vec3 d = target - current;
  float dist = Magnitude(d);
  // The zero test matters when maxDistanceDelta is negative, where it prevents dividing by a zero
  // distance.
  if (dist <= maxDistanceDelta || dist == 0.0f) return target;
  return current + d / dist * maxDistanceDelta;
}

vec3 RotateTowards(const vec3& current, const vec3& target, float maxRadiansDelta, float maxMagnitudeDelta) {
  float lc = Magnitude(current), lt = Magnitude(target);
  if (lc < 1e-6f || lt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
  vec3 a = current / lc, b = target / lt;
  float cosang = Clamp(glm::dot(a, b), -1.0f, 1.0f);
  float ang = std::acos(cosang);
  // Length and direction change separately, each within its own limit.
  float len = MoveTowards(lc, lt, maxMagnitudeDelta);
  if (ang <= maxRadiansDelta) return b * len;
  vec3 axis = glm::cross(a, b);
  if (SqrMagnitude(axis) < 1e-12f) {  // opposite: pick any perpendicular axis
    // The axis crossed with `a` must not be nearly parallel to it, hence the switch to kUp when
    // `a` lies close to x.
    axis = std::fabs(a.x) < 0.9f ? glm::cross(a, kRight) : glm::cross(a, kUp);
  }
  axis = glm::normalize(axis);
  quat r = glm::angleAxis(maxRadiansDelta, axis);
  return glm::normalize(r * a) * len;
}

vec3 Project(const vec3& v, const vec3& n) {
  float sq = glm::dot(n, n);
  if (sq < kEpsilon) return vec3(0);
  // Dividing by the squared length means n need not be a unit vector.
  return n * glm::dot(v, n) / sq;
}

vec3 ProjectOnPlane(const vec3& v, const vec3& n) { return v - Project(v, n); }

// Here n must have unit length for a true mirror: (1, -1, 0) off (0, 1, 0) gives (1, 1, 0).
vec3 Reflect(const vec3& d, const vec3& n) { return d - 2.0f * glm::dot(d, n) * n; }

float Angle(const vec3& from, const vec3& to) {
  float denom = std::sqrt(SqrMagnitude(from) * SqrMagnitude(to));
  if (denom < 1e-15f) return 0.0f;
  // Rounding can push the ratio just past 1, where acos would return NaN.
  return std::acos(Clamp(glm::dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const vec3& from, const vec3& to, const vec3& axis) {
  float a = Angle(from, to);
  // From x to z about +y gives -90, because the cross product points along -y.
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -a : a;
}

quat AngleAxis(float degrees, const vec3& axis) {
  vec3 n = Normalized(axis);
  if (n == vec3(0)) return kIdentity;
  return glm::angleAxis(degrees * kDeg2Rad, n);
}

quat Euler(float x, float y, float z) {
  // Products apply right to left: z first, then x, then y. EulerAngles depends on this order.
  return glm::angleAxis(y * kDeg2Rad, kUp) * glm::angleAxis(x * kDeg2Rad, kRight) *
         glm::angleAxis(z * kDeg2Rad, kForward);
}

static float Wrap360(float a) {
  a = std::fmod(a, 360.0f);
  if (a < 0.0f) a += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
  if (a >= 360.0f) a -= 360.0f;
  return a;
}

vec3 EulerAngles(const quat& qIn) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
  // m[col][row]; R = Ry * Rx * Rz.
  float r12 = m[2][1];
  float x, y, z;
  if (std::fabs(r12) < 0.99999f) {
    // Pitch from asin stays within 90 degrees of level, so Euler(100, 0, 0) comes back as about
    // (80, 180, 180), the same rotation.
    x = std::asin(-r12);
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {  // looking straight up or down: roll folds into yaw
    x = r12 < 0 ? kPi / 2 : -kPi / 2;
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

quat LookRotation(const vec3& forwardIn, const vec3& upIn) {
  vec3 f = Normalized(forwardIn);
  if (f == vec3(0)) return kIdentity;
  vec3 r = glm::cross(upIn, f);
  if (SqrMagnitude(r) < 1e-10f) {  // forward parallel to up: pick a right axis
    r = glm::cross(std::fabs(f.y) < 0.9f ? kUp : kForward, f);
  }
  r = glm::normalize(r);
  // Recomputing up from the other two axes makes all three perpendicular; upIn only guides the
  // roll.
  vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns
  return glm::normalize(glm::quat_cast(m));
}

quat FromToRotation(const vec3& from, const vec3& to) {
  vec3 a = Normalized(from), b = Normalized(to);
  if (a == vec3(0) || b == vec3(0)) return kIdentity;
  float d = glm::dot(a, b);
  if (d > 0.999999f) return kIdentity;
  // For opposite vectors the general formula below shrinks to a zero quaternion, so a half turn
  // about a perpendicular axis is used.
  if (d < -0.999999f) {
    vec3 axis = glm::cross(kRight, a);
    if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(kUp, a);
    return glm::angleAxis(kPi, glm::normalize(axis));
  }
  vec3 c = glm::cross(a, b);
  // Normalizing (1 + d, cross) yields the half-angle quaternion without any trigonometry.
  return glm::normalize(quat(1.0f + d, c.x, c.y, c.z));
}

float Angle(const quat& a, const quat& b) {
  // q and -q are the same rotation, hence the absolute value. Differences under roughly 0.16
  // degrees read as 0, which makes RotateTowards finish on its target.
  float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
  return d > 0.999999f ? 0.0f : 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

quat RotateTowards(const quat& from, const quat& to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshoot.
  return glm::slerp(from, to, std::min(1.0f, maxDegreesDelta / angle));
}

quat Slerp(const quat& a, const quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

quat Lerp(const quat& a, const quat& bIn, float t) {
  t = Clamp01(t);
  // Flipping the sign keeps the rotation but makes the blend take the shorter arc.
  quat b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
  return glm::normalize(
      quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
}

quat Normalize(const quat& q) {
  float l = std::sqrt(glm::dot(q, q));
  return l > 1e-8f ? q / l : kIdentity;
}

quat Inverse(const quat& q) { return glm::inverse(q); }

mat4 TRS(const vec3& t, const quat& r, const vec3& s) {
  mat4 m = glm::mat4_cast(r);
  // Scaling the rotation's columns applies scale before rotation, and translation comes last.
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = vec4(t, 1.0f);
  return m;
}

}  // namespace roost::mathf
