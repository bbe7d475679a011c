#pragma once
// The last few placements a remote object was sent, by the time the relay
// passed each on, and the placement to show at a given time: blended between
// the two around it, carried on by the sent velocity for a short while past
// the newest, held after that.

#include <deque>

#include "platform/engine/mathf.h"

namespace roost::net {

struct Pose {
  double time = 0;
  vec3 position{0.0f};
  quat rotation{1, 0, 0, 0};
  vec3 velocity{0.0f};  // zero when nothing was sent
};

class PoseBuffer {
 public:
  static constexpr size_t kCapacity = 20;

  // States come in time order (the stream channel drops late ones); an older
  // one is ignored, one at the same time replaces the newest.
  void Add(const Pose& p);
  // False when empty.
  bool Sample(double time, double maxExtrapolation, Pose& out) const;
  void Clear() { poses_.clear(); }
  bool empty() const { return poses_.empty(); }
  size_t size() const { return poses_.size(); }
  const Pose& newest() const { return poses_.back(); }

 private:
  std::deque<Pose> poses_;
};

}  // namespace roost::net
