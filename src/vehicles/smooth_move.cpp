/*
 * Buffers timed poses and, on a peer that does not own the object, places it each frame from the
 * records around a slightly delayed moment. AddStreamPack stamps poses with the server clock and
 * Update reads the same clock, so the two times compare directly.
 */
#include "vehicles/smooth_move.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"

namespace roost {

ROOST_COMPONENT_IMPL(SmoothMove)

void SmoothMove::AddStreamPack(const vec3& pos, const quat& rot) {
  CarPoseRecord r{pos, rot, net::NetworkService::For(context()).ServerTime()};
  BufferedPositions.push_back(r);
  // Dropping from the front keeps the records in arrival order, which the scan in Sample relies
  // on.
  if (BufferedPositions.size() > kMaxRecords) BufferedPositions.erase(BufferedPositions.begin());
  if (first.time == 0.0) first = r;
}

bool SmoothMove::Sample(double renderTime, vec3& pos, quat& rot) const {
  const size_t n = BufferedPositions.size();
  if (n == 0) return false;
  if (n == 1) {
    pos = BufferedPositions[0].pos, rot = BufferedPositions[0].rot;
    return true;
  }
  int before = -1;
  for (size_t i = 0; i < n; ++i)
    if (BufferedPositions[i].time < renderTime) before = static_cast<int>(i);
  // Outside the buffered span the nearest end pose is held.
  if (before < 0 || before == static_cast<int>(n) - 1) {
    const CarPoseRecord& r = before < 0 ? BufferedPositions.front() : BufferedPositions.back();
    pos = r.pos, rot = r.rot;
    return true;
  }
  const CarPoseRecord& a = BufferedPositions[before];
  const CarPoseRecord& b = BufferedPositions[before + 1];
  const double span = b.time - a.time;
  // Records at 10.0 and 10.1 sampled at 10.025 give t = 0.25, a quarter of the way to the later
  // pose.
  const float t = span > 0.0 ? std::clamp(static_cast<float>((renderTime - a.time) / span), 0.0f, 1.0f) : 1.0f;
  pos = mathf::Lerp(a.pos, b.pos, t);
  quat q1 = b.rot;
  if (glm::dot(a.rot, q1) < 0.0f) q1 = -q1;  // the short way round
  // A weighted sum of two unit quaternions is usually shorter than unit length, so it is
  // normalized to stay a rotation.
  rot = glm::normalize(a.rot * (1.0f - t) + q1 * t);
  return true;
}

void SmoothMove::Update() {
  count = static_cast<int>(BufferedPositions.size());
  net::NetView* v = gameObject().GetComponent<net::NetView>();
  if (!v || v->isMine()) return;
  vec3 p;
  quat r;
  if (Sample(net::NetworkService::For(context()).ServerTime() - kDelay, p, r)) transform().SetPositionAndRotation(p, r);
}

}  // namespace roost
