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
    const float disc = v2 * v2 - gravity * (gravity * dist * dist + 2.0f * d.y * v2);
    if (disc >= 0.0f) angle = std::atan((v2 - std::sqrt(disc)) / (gravity * dist));
  }
  return flat * std::cos(angle) + vec3(0.0f, std::sin(angle), 0.0f);
}

}  // namespace roost
