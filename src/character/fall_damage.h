#pragma once
// How much a landing hurts: nothing below the minimum drop, then a linear
// rise to the maximum value at the maximum drop, with up to half as much
// again over the last quarter of that range.

#include <cmath>

#include "platform/engine/mathf.h"

namespace roost {

struct FallDamageShape {
  float minHeight = 6.0f;
  float maxHeight = 40.0f;
  float maxValue = 100.0f;
};

// Damage for a drop of `drop` units (0: no damage).
inline int FallDamageAmount(float drop, const FallDamageShape& s) {
  const float h = std::max(0.0f, drop);
  if (h < s.minHeight) return 0;
  const float span = s.maxHeight - s.minHeight;
  const float t = span > 0.0f ? mathf::Clamp01((h - s.minHeight) / span) : 0.0f;
  const float extra = mathf::Clamp01((t - 0.75f) * 4.0f) * 0.5f;
  return static_cast<int>(std::ceil(s.maxValue * (t + extra)));
}

}  // namespace roost
