/*
 * Runs several relays in one process, joined by one room directory. Start binds them in turn and
 * gives each hub its own view of that directory. Afterwards either Run blocks the caller until its
 * flag is set, or RunInBackground returns at once and Stop ends the threads. Each relay is then
 * serviced by a single thread.
 */
#include "relay/relay_fleet.h"

#include <spdlog/spdlog.h>
#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace roost::relay {

namespace {
// One host per core: its socket's traffic stays on one cache.
void PinToCore(std::thread& t, size_t core) {
#ifdef __linux__
  unsigned cores = std::thread::hardware_concurrency();
  if (cores == 0) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  // Hosts wrap around when they outnumber cores: with 4 cores, host 5 shares core 1.
  CPU_SET(core % cores, &set);
  pthread_setaffinity_np(t.native_handle(), sizeof set, &set);
#else
  (void)t, (void)core;
#endif
}
}  // namespace

RelayFleet::RelayFleet(RelayConfig config, size_t threads, std::shared_ptr<RoomDirectory> directory,
                       std::shared_ptr<spdlog::logger> log)
    : config_(std::move(config)),
      threads_(std::max<size_t>(threads, 1)),
      directory_(std::move(directory)),
      log_(std::move(log)) {}

RelayFleet::~RelayFleet() { Stop(); }

bool RelayFleet::Start(std::string* error) {
  for (size_t i = 0; i < threads_; ++i) {
    RelayConfig c = config_;
    // From port 5055, three hosts get 5055, 5056 and 5057; 0 stays 0 for each.
    if (c.port != 0) c.port = static_cast<uint16_t>(config_.port + i);
    // Each host may take them all: a room's players gather on its host, so
    // the hosts' shares of the clients are not even.
    auto host = std::make_unique<Host>();
    host->relay = std::make_unique<Relay>(c, log_);
    if (!host->relay->Start(error)) return false;
    // Must follow the relay's Start, which learns the real port when 0 was asked.
    host->fleet = std::make_unique<DirectoryFleet>(*directory_, host->relay->publicHost(), host->relay->port());
    host->relay->hub().SetFleet(host->fleet.get());
    hosts_.push_back(std::move(host));
  }
  return true;
}

void RelayFleet::Run(const std::atomic<bool>& stop) {
  for (size_t i = 1; i < hosts_.size(); ++i) {
    running_.emplace_back([this, i, &stop] { hosts_[i]->relay->Run(stop); });
    PinToCore(running_.back(), i);
  }
#ifdef __linux__
  // Host 0 runs on the calling thread, which stays pinned to core 0 after Run returns; a lone host
  // is not pinned.
  if (hosts_.size() > 1 && std::thread::hardware_concurrency() > 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(0, &set);
    pthread_setaffinity_np(pthread_self(), sizeof set, &set);
  }
#endif
  if (!hosts_.empty()) hosts_[0]->relay->Run(stop);
  for (std::thread& t : running_) t.join();
  running_.clear();
}

void RelayFleet::RunInBackground(bool pin) {
  for (size_t i = 0; i < hosts_.size(); ++i) {
    running_.emplace_back([this, i] { hosts_[i]->relay->Run(stop_); });
    if (pin) PinToCore(running_.back(), i);
  }
}

void RelayFleet::Stop() {
  // Seen only by RunInBackground's threads, as Run watches its caller's flag.
  stop_ = true;
  for (std::thread& t : running_)
    if (t.joinable()) t.join();
  running_.clear();
}

}  // namespace roost::relay
