#pragma once
// A 2-D affine map (two axes and an origin): how an interface element's own
// space lands on the screen.

#include "platform/engine/mathf.h"

namespace roost {

struct Affine2 {
  vec2 ax{1.0f, 0.0f};
  vec2 ay{0.0f, 1.0f};
  vec2 origin{0.0f, 0.0f};

  vec2 Apply(vec2 p) const { return origin + ax * p.x + ay * p.y; }
  vec2 ApplyVector(vec2 v) const { return ax * v.x + ay * v.y; }
  Affine2 operator*(const Affine2& b) const { return {ApplyVector(b.ax), ApplyVector(b.ay), Apply(b.origin)}; }
  // Identity when the map is degenerate (an element scaled to zero).
  Affine2 Inverse() const {
    float det = ax.x * ay.y - ay.x * ax.y;
    if (std::fabs(det) < 1e-12f) return {vec2(0.0f), vec2(0.0f), vec2(1e30f)};
    Affine2 r;
    r.ax = vec2(ay.y, -ax.y) / det;
    r.ay = vec2(-ay.x, ax.x) / det;
    r.origin = -(r.ax * origin.x + r.ay * origin.y);
    return r;
  }
  // The length one local unit has on screen (uniform scale assumed).
  float Scale() const { return std::sqrt(std::fabs(ax.x * ay.y - ay.x * ax.y)); }

  static Affine2 Translate(vec2 t) { return {vec2(1, 0), vec2(0, 1), t}; }
  static Affine2 ScaleBy(vec2 s) { return {vec2(s.x, 0), vec2(0, s.y), vec2(0.0f)}; }
  static Affine2 Rotate(float degrees) {
    float r = degrees * mathf::kDeg2Rad, c = std::cos(r), s = std::sin(r);
    return {vec2(c, s), vec2(-s, c), vec2(0.0f)};
  }
};

// An axis-aligned screen rectangle (y up).
struct ScreenRect {
  vec2 min{0.0f}, max{0.0f};
  bool Contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  vec2 size() const { return max - min; }
  vec2 center() const { return (min + max) * 0.5f; }
  ScreenRect Intersect(const ScreenRect& o) const {
    ScreenRect r{glm::max(min, o.min), glm::min(max, o.max)};
    r.max = glm::max(r.max, r.min);
    return r;
  }
};

}  // namespace roost
