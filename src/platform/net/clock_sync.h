#pragma once
// The shared room clock: the relay's time estimated from ping replies, with
// a smoothed round trip. The estimate never runs backwards.

namespace roost::net {

class ClockSync {
 public:
  void Reset();
  // A rough first estimate from the relay's greeting (no round trip known).
  void Seed(double serverTime, double localNow);
  // A ping sent at `sentLocal` came back at `localNow` carrying `serverTime`.
  void AddSample(double sentLocal, double serverTime, double localNow);

  bool synced() const { return samples_ > 0 || seeded_; }
  int samples() const { return samples_; }
  double ServerTime(double localNow);
  double smoothedRtt() const { return srtt_; }
  double lastRtt() const { return lastRtt_; }

 private:
  double offset_ = 0;
  double srtt_ = 0;
  double lastRtt_ = 0;
  double lastReturned_ = 0;
  int samples_ = 0;
  bool seeded_ = false;
};

}  // namespace roost::net
