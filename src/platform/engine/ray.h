#pragma once
// A half line in world space: cameras make them from screen points, physics
// casts them.

#include "platform/engine/mathf.h"

namespace roost {

struct Ray {
  vec3 origin{0.0f};
  vec3 direction{0.0f, 0.0f, 1.0f};  // unit length

  Ray() = default;
  Ray(const vec3& o, const vec3& d) : origin(o), direction(mathf::Normalized(d)) {}
  vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace roost
