/*
 * Holds the raw ENet handles and the cut state without pulling ENet's own header into the files
 * that include it.
 */
#pragma once
// The online link: one ENet host with one peer, the relay.

#include "platform/net/transport.h"

struct _ENetHost;
struct _ENetPeer;

namespace roost::net {

class EnetTransport final : public Transport {
 public:
  EnetTransport();
  ~EnetTransport() override;

  bool Connect(const std::string& host, uint16_t port) override;
  void Send(uint8_t channel, std::span<const uint8_t> bytes) override;
  bool Poll(TransportEvent& out) override;
  void Flush() override;
  void Disconnect() override;
  void SetTimeout(double seconds) override;
  void SetCut(bool cut) override;
  int waitHandle() const override;

 private:
  // Outlives a connection, so a cut made before Connect still applies to the next host.
  bool cut_ = false;
  uint16_t relayPort_ = 0;
  _ENetHost* host_ = nullptr;
  _ENetPeer* peer_ = nullptr;
};

}  // namespace roost::net
