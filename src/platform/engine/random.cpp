/*
 * Draws from one 64-bit Mersenne Twister, so a seed repeats its results only while the order of
 * calls stays the same. The sphere and circle methods pick points in a cube or square through the
 * float Range and retry until one fits, so the number of draws they use varies.
 */
#include "platform/engine/random.h"

#include <cmath>

namespace roost {

int Random::Range(int min, int max) {
  if (max <= min) return min;
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(rng_);
}

float Random::Range(float min, float max) {
  if (max < min) std::swap(min, max);
  // Inclusive of max: draw on the 24-bit grid and scale.
  uint32_t bits = static_cast<uint32_t>(rng_() >> 40);  // 24 bits
  // The divisor is 16777215, the largest 24-bit value, so t reaches exactly 1.
  float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
  return min + (max - min) * t;
}

float Random::value() { return Range(0.0f, 1.0f); }

glm::vec3 Random::onUnitSphere() {
  for (;;) {
    glm::vec3 v(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    float l2 = glm::dot(v, v);
    // Dropping points outside the ball keeps directions from crowding towards the cube's corners;
    // the lower bound keeps near-zero lengths out of the division.
    if (l2 > 1e-6f && l2 <= 1.0f) return v / std::sqrt(l2);
  }
}

glm::vec3 Random::insideUnitSphere() {
  for (;;) {
    glm::vec3 v(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

glm::vec2 Random::insideUnitCircle() {
  for (;;) {
    glm::vec2 v(Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

}  // namespace roost
