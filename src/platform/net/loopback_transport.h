#pragma once
// The offline link: a private hub in this process, reached without sockets.
// Everything the hub answers is queued at once, so offline operations
// complete within the call that made them.

#include <deque>
#include <memory>

#include "platform/net/rooms/hub.h"
#include "platform/net/transport.h"

namespace roost::net {

class LoopbackTransport final : public Transport, public relay::Outbox {
 public:
  explicit LoopbackTransport(relay::Hub::Clock clock);
  ~LoopbackTransport() override;

  bool Connect(const std::string& host, uint16_t port) override;
  void Send(uint8_t channel, std::span<const uint8_t> bytes) override;
  bool Poll(TransportEvent& out) override;
  void Disconnect() override;
  void SetTimeout(double) override {}

 private:
  void Send(std::span<const relay::ClientId> to, uint8_t channel, std::span<const uint8_t> bytes,
            std::vector<relay::ClientId>& failed) override;
  void Disconnect(relay::ClientId client, wire::DisconnectCause cause) override;

  std::unique_ptr<relay::Hub> hub_;
  std::deque<TransportEvent> inbox_;
  bool connected_ = false;
};

}  // namespace roost::net
