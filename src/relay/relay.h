#pragma once
// The room relay on ENet: owns the UDP host and feeds the hub. One thread
// calls Service (or Run) at a time.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/net/rooms/hub.h"

struct _ENetHost;
struct _ENetPeer;

namespace roost::relay {

struct RelayConfig {
  std::string bind = "127.0.0.1";
  uint16_t port = 5055;  // 0: any free port (tests)
  size_t maxClients = 4000;
  double peerTimeoutSeconds = 38;  // a silent client keeps its place this long
  HubConfig hub;
};

class Relay final : public Outbox {
 public:
  explicit Relay(RelayConfig config, std::shared_ptr<spdlog::logger> log = nullptr);
  ~Relay() override;
  Relay(const Relay&) = delete;
  Relay& operator=(const Relay&) = delete;

  // Binds the socket; false with a reason when it cannot.
  bool Start(std::string* error = nullptr);
  uint16_t port() const { return port_; }
  // Waits up to `timeoutMs` for traffic, then handles everything that arrived.
  void Service(int timeoutMs);
  // Services until `stop` is set, then shuts down.
  void Run(const std::atomic<bool>& stop);
  // Tells every client the relay is going away.
  void Shutdown();

  Hub& hub() { return hub_; }
  size_t connectedClients() const { return peers_.size(); }

  void Send(std::span<const ClientId> to, uint8_t channel, std::span<const uint8_t> bytes) override;
  void Disconnect(ClientId client, wire::DisconnectCause cause) override;

 private:
  void HandleEvents(int timeoutMs);

  RelayConfig config_;
  std::shared_ptr<spdlog::logger> log_;
  Hub hub_;
  _ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  ClientId nextClient_ = 1;
  std::unordered_map<ClientId, _ENetPeer*> peers_;
};

}  // namespace roost::relay
