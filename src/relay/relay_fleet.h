#pragma once
// Several relay hosts in one process, each on its own port, thread and core,
// all members of one room directory: a room lives on one host and a client
// of another is sent there.

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "relay/directory_fleet.h"
#include "relay/relay.h"

namespace roost::relay {

class RelayFleet {
 public:
  // `threads` hosts on ports config.port, config.port + 1... (any free port
  // each when config.port is 0); `directory` is shared by them (and other
  // processes when it is a shared one).
  RelayFleet(RelayConfig config, size_t threads, std::shared_ptr<RoomDirectory> directory,
             std::shared_ptr<spdlog::logger> log = nullptr);
  ~RelayFleet();
  bool Start(std::string* error = nullptr);
  // Services every host on its own thread until `stop` is set, then shuts
  // them down.
  void Run(const std::atomic<bool>& stop);
  // Runs in the background until Stop (tests); `pin`: each host on its own
  // core, as Run does.
  void RunInBackground(bool pin = false);
  void Stop();

  size_t size() const { return hosts_.size(); }
  Relay& host(size_t i) { return *hosts_[i]->relay; }
  uint16_t port(size_t i) const { return hosts_[i]->relay->port(); }

 private:
  struct Host {
    std::unique_ptr<Relay> relay;
    std::unique_ptr<DirectoryFleet> fleet;
  };
  RelayConfig config_;
  size_t threads_;
  std::shared_ptr<RoomDirectory> directory_;
  std::shared_ptr<spdlog::logger> log_;
  std::vector<std::unique_ptr<Host>> hosts_;
  std::vector<std::thread> running_;
  std::atomic<bool> stop_{false};
};

}  // namespace roost::relay
