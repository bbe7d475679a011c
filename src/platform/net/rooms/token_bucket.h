#pragma once
// A rate limit: `rate` tokens per second up to `burst`.

#include <algorithm>

namespace roost::relay {

class TokenBucket {
 public:
  TokenBucket(double rate = 0, double burst = 0) : rate_(rate), burst_(burst), tokens_(burst) {}

  // Takes one token; false when the bucket is empty.
  bool Take(double now) {
    Refill(now);
    if (tokens_ < 1.0) return false;
    tokens_ -= 1.0;
    return true;
  }

 private:
  void Refill(double now) {
    if (now > last_) tokens_ = std::min(burst_, tokens_ + (now - last_) * rate_);
    last_ = now;
  }
  double rate_, burst_, tokens_;
  double last_ = 0;
};

}  // namespace roost::relay
