#pragma once
// A clone's pose from its owner's stream: shown 0.2 s behind the shared
// clock, blended between the two records around that moment, never guessed
// past the newest. At most four records are kept.

#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

// One streamed pose and when it arrived.
struct CarPoseRecord {
  vec3 pos{0.0f};
  quat rot = mathf::kIdentity;
  double time = 0.0;
};

class SmoothMove : public Component {
  ROOST_COMPONENT(SmoothMove)
 public:
  static constexpr size_t kMaxRecords = 4;
  static constexpr double kDelay = 0.2;

  std::vector<CarPoseRecord> BufferedPositions;
  CarPoseRecord first;
  int count = 0;

  void AddStreamPack(const vec3& pos, const quat& rot);
  // The pose at `renderTime`; false with no record.
  bool Sample(double renderTime, vec3& pos, quat& rot) const;
  void Clear() { BufferedPositions.clear(); }

  void Awake() override { BufferedPositions.reserve(kMaxRecords + 1); }
  void Update() override;
};

}  // namespace roost
