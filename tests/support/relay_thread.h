#pragma once
// A real relay on a free loopback port, serviced on its own thread for as
// long as the object lives. Tests of whole games connect to port().

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "relay/relay.h"

namespace roost::test {

class RelayThread {
 public:
  // False (with the reason) when the relay cannot bind.
  bool Start(std::string* error, relay::RelayConfig config = {}) {
    config.port = 0;
    relay_ = std::make_unique<relay::Relay>(config);
    if (!relay_->Start(error)) return false;
    thread_ = std::thread([this] { relay_->Run(stop_); });
    return true;
  }
  ~RelayThread() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  uint16_t port() const { return relay_->port(); }
  relay::Relay& relay() { return *relay_; }

 private:
  std::unique_ptr<relay::Relay> relay_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

}  // namespace roost::test
