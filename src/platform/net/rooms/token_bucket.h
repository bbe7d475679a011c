#pragma once
// A rate limit: `rate` tokens per second up to `burst`.

#include <algorithm>

namespace roost::relay {

class TokenBucket {
 public:
  TokenBucket(double rate = 0, double burst = 0) : rate_(rate), burst_(burst), tokens_(burst) {}

  // Takes `amount` tokens; false (and nothing taken) when there are fewer.
  bool Take(double now, double amount = 1.0) {
    Refill(now);
    if (tokens_ < amount) return false;
    tokens_ -= amount;
    return true;
  }
  bool Has(double now, double amount = 1.0) {
    Refill(now);
    return tokens_ >= amount;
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
