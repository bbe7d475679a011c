#pragma once
// How a session reaches its relay: ENet over UDP online, an in-process hub
// offline.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace roost::net {

struct TransportEvent {
  enum class Kind { Connected, Disconnected, Received };
  Kind kind = Kind::Received;
  uint8_t channel = 0;
  uint32_t cause = 0;  // disconnect data
  std::vector<uint8_t> bytes;
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Starts connecting; false when it cannot even start.
  virtual bool Connect(const std::string& host, uint16_t port) = 0;
  virtual void Send(uint8_t channel, std::span<const uint8_t> bytes) = 0;
  // Takes the next event; false when there is none right now.
  virtual bool Poll(TransportEvent& out) = 0;
  virtual void Flush() {}
  // Drops the link at once (no event follows).
  virtual void Disconnect() = 0;
  // How long the link survives silence once connected.
  virtual void SetTimeout(double seconds) = 0;
  // Test use: while cut, every packet to and from the relay is lost (the
  // link itself notices nothing until it times out).
  virtual void SetCut(bool) {}
  // The socket a caller may wait on for arrivals (-1: none, nothing to wait for).
  virtual int waitHandle() const { return -1; }
};

}  // namespace roost::net
