/*
 * Ties the session to a hub owned by the transport itself: what the client sends goes straight
 * into the hub, and the hub answers through the private Outbox overrides, which fill inbox_ for
 * Poll to empty in order.
 */
#include "platform/net/loopback_transport.h"

namespace roost::net {

namespace {
constexpr relay::ClientId kSelf = 1;
}

LoopbackTransport::LoopbackTransport(relay::Hub::Clock clock)
    : hub_(std::make_unique<relay::Hub>(relay::HubConfig{}, *this, std::move(clock))) {}

LoopbackTransport::~LoopbackTransport() = default;

bool LoopbackTransport::Connect(const std::string&, uint16_t) {
  Disconnect();
  connected_ = true;
  hub_->OnConnect(kSelf);
  TransportEvent e;
  e.kind = TransportEvent::Kind::Connected;
  inbox_.push_back(std::move(e));
  return true;
}

void LoopbackTransport::Send(uint8_t channel, std::span<const uint8_t> bytes) {
  if (connected_) hub_->OnReceive(kSelf, channel, bytes);
}

bool LoopbackTransport::Poll(TransportEvent& out) {
  if (inbox_.empty()) return false;
  out = std::move(inbox_.front());
  inbox_.pop_front();
  return true;
}

void LoopbackTransport::Disconnect() {
  // The hub is told first, so whatever it queues in answer is cleared below with the rest.
  if (connected_) hub_->OnDisconnect(kSelf);
  connected_ = false;
  inbox_.clear();
}

// There is one client, so the recipient list is not read.
void LoopbackTransport::Send(std::span<const relay::ClientId>, uint8_t channel, std::span<const uint8_t> bytes,
                             std::vector<relay::ClientId>&) {
  TransportEvent e;
  e.kind = TransportEvent::Kind::Received;
  e.channel = channel;
  e.bytes.assign(bytes.begin(), bytes.end());
  inbox_.push_back(std::move(e));
}

// The hub drops the client: later sends stop at connected_, but replies already queued are polled
// before this event.
void LoopbackTransport::Disconnect(relay::ClientId, wire::DisconnectCause cause) {
  connected_ = false;
  TransportEvent e;
  e.kind = TransportEvent::Kind::Disconnected;
  e.cause = static_cast<uint32_t>(cause);
  inbox_.push_back(std::move(e));
}

}  // namespace roost::net
