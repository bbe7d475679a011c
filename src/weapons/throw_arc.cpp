/*
 * Solves the launch of a body under gravity in the upright plane through thrower and target,
 * trying a fixed-angle lob first and a full-speed throw when that fails.
 */
#include "weapons/throw_arc.h"

#include <cmath>

namespace roost {

vec3 ThrowDirection(const vec3& from, const vec3& to, float speed, float gravity, const vec3& fallback) {
  const vec3 d = to - from;
  vec3 flat(d.x, 0.0f, d.z);
  const float dist = mathf::Magnitude(flat);
  if (dist < 0.05f) {
    flat = vec3(fallback.x, 0.0f, fallback.z);
    if (mathf::Magnitude(flat) < 1e-4f) flat = mathf::kForward;
    // At the thrower's feet: a short toss ahead, not a throw straight up.
    return mathf::Normalized(mathf::Normalized(flat) + vec3(0.0f, 0.3f, 0.0f));
  }
  flat /= dist;
  float angle = 0.7853982f;  // the farthest reach on level ground
  if (speed > 0.0f && gravity > 0.0f) {
    const float v2 = speed * speed;
    // Negative when the target is out of reach, which keeps the 45 degrees. On level ground with
    // speed 13 and gravity 10, a distance of 16 gives 28561 - 25600 = 2961, and 17 gives -339.
    const float disc = v2 * v2 - gravity * (gravity * dist * dist + 2.0f * d.y * v2);
    // Subtracting the root picks the lower of the two arcs.
    if (disc >= 0.0f) angle = std::atan((v2 - std::sqrt(disc)) / (gravity * dist));
  }
  return flat * std::cos(angle) + vec3(0.0f, std::sin(angle), 0.0f);
}

vec3 LobVelocity(const vec3& from, const vec3& to, float maxSpeed, float gravity, const vec3& fallback) {
  constexpr float kLob = 0.6981317f;  // 40 degrees
  const vec3 d = to - from;
  const float dist = mathf::Magnitude(vec3(d.x, 0.0f, d.z));
  if (dist >= 0.05f && gravity > 0.0f) {
    const float c = std::cos(kLob);
    // How far the straight 40-degree line passes above the target; gravity must pull the lob down
    // by this much.
    const float rise = dist * std::tan(kLob) - d.y;
    if (rise > 0.0f) {
      const float speed = std::sqrt(gravity * dist * dist / (2.0f * c * c * rise));
      if (speed <= maxSpeed) {
        const vec3 flat = vec3(d.x, 0.0f, d.z) / dist;
        return (flat * c + vec3(0.0f, std::sin(kLob), 0.0f)) * speed;
      }
    }
  }
  return ThrowDirection(from, to, maxSpeed, gravity, fallback) * maxSpeed;
}

}  // namespace roost
