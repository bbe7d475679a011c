#pragma once
// Random numbers of one context, seedable so tests repeat exactly.

#include <cstdint>
#include <random>

#include <glm/glm.hpp>

namespace roost {

class Random {
 public:
  explicit Random(uint64_t seed = 0x5EEDu) : rng_(seed) {}
  void Seed(uint64_t seed) { rng_.seed(seed); }

  // Integers: min inclusive, max exclusive (max <= min gives min).
  int Range(int min, int max);
  // Floats: both ends inclusive.
  float Range(float min, float max);
  float value();  // 0..1 inclusive
  glm::vec3 insideUnitSphere();
  glm::vec3 onUnitSphere();
  glm::vec2 insideUnitCircle();
  std::mt19937_64& engine() { return rng_; }

 private:
  std::mt19937_64 rng_;
};

}  // namespace roost
