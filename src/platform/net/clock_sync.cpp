#include "platform/net/clock_sync.h"

#include <algorithm>

namespace roost::net {

void ClockSync::Reset() { *this = ClockSync(); }

void ClockSync::Seed(double serverTime, double localNow) {
  if (samples_ > 0) return;
  offset_ = serverTime - localNow;
  seeded_ = true;
}

void ClockSync::AddSample(double sentLocal, double serverTime, double localNow) {
  double rtt = std::max(0.0, localNow - sentLocal);
  lastRtt_ = rtt;
  // The relay read its clock about half a round trip before we got the reply.
  double offset = serverTime + rtt / 2 - localNow;
  if (samples_ == 0) {
    srtt_ = rtt;
    offset_ = offset;
  } else {
    srtt_ += (rtt - srtt_) / 8;
    // Slow replies say little about the clock: trust them less.
    double weight = rtt <= srtt_ * 1.5 + 0.002 ? 0.25 : 0.05;
    offset_ += (offset - offset_) * weight;
  }
  ++samples_;
}

double ClockSync::ServerTime(double localNow) {
  if (!synced()) return 0;
  lastReturned_ = std::max(lastReturned_, localNow + offset_);
  return lastReturned_;
}

}  // namespace roost::net
