/*
 * Keeps poses in strictly rising time order, which lets Sample find the two states around a moment
 * by binary search.
 */
#include "platform/net/pose_buffer.h"

#include <algorithm>

namespace roost::net {

void PoseBuffer::Add(const Pose& p) {
  if (!poses_.empty()) {
    if (p.time < poses_.back().time) return;
    if (p.time == poses_.back().time) {
      poses_.back() = p;
      return;
    }
  }
  poses_.push_back(p);
  // Beyond kCapacity the oldest state goes, so very late sample times clamp to a newer front.
  if (poses_.size() > kCapacity) poses_.pop_front();
}

bool PoseBuffer::Sample(double time, double maxExtrapolation, Pose& out) const {
  if (poses_.empty()) return false;
  if (time <= poses_.front().time) {
    out = poses_.front();
    return true;
  }
  const Pose& last = poses_.back();
  if (time >= last.time) {
    out = last;
    // With a limit of 0.2, a time 0.5 past the newest state moves it by only 0.2 of its velocity.
    double ahead = std::min(time - last.time, maxExtrapolation);
    out.position = last.position + last.velocity * static_cast<float>(ahead);
    out.time = time;
    return true;
  }
  // The first state after `time`; the one before it exists (time > front).
  auto after = std::upper_bound(poses_.begin(), poses_.end(), time, [](double t, const Pose& p) { return t < p.time; });
  const Pose& a = *(after - 1);
  const Pose& b = *after;
  // Sampling 10.25 between states at 10.0 and 10.5 gives 0.5.
  float f = static_cast<float>((time - a.time) / (b.time - a.time));
  out.time = time;
  out.position = mathf::Lerp(a.position, b.position, f);
  out.rotation = mathf::Slerp(a.rotation, b.rotation, f);
  out.velocity = mathf::Lerp(a.velocity, b.velocity, f);
  return true;
}

}  // namespace roost::net
