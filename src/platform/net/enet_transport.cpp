/*
 * Carries the session's bytes over UDP through ENet. Connect builds a host and a single peer, Poll
 * turns ENet's events into TransportEvents one at a time, and Disconnect tears both handles down.
 * Send, Poll, Flush and SetTimeout do nothing until Connect has made the handles they use.
 */
#include "platform/net/enet_transport.h"

#include <mutex>

#include <enet/enet.h>

#include "platform/net/wire/message.h"

namespace roost::net {

namespace {
// Every datagram from the relay is lost while the link is cut.
int DropEverything(ENetHost*, ENetEvent*) { return 1; }
// Where packets go while the link is cut: a loopback port nothing answers on.
constexpr uint16_t kNowhere = 9;
}  // namespace

EnetTransport::EnetTransport() {
  static std::once_flag once;
  std::call_once(once, [] { enet_initialize(); });
}

EnetTransport::~EnetTransport() { Disconnect(); }

bool EnetTransport::Connect(const std::string& host, uint16_t port) {
  Disconnect();
  ENetAddress address{};
  // The host is read as a numeric address first; if that fails it is looked up as a name, which
  // can block.
  if (enet_address_set_host_ip(&address, host.c_str()) != 0 && enet_address_set_host(&address, host.c_str()) != 0)
    return false;
  address.port = port;
  relayPort_ = port;
  host_ = enet_host_create(nullptr, 1, wire::kChannelCount, 0, 0);
  if (!host_) return false;
  peer_ = enet_host_connect(host_, &address, wire::kChannelCount, wire::kProtocolVersion);
  if (!peer_) {
    enet_host_destroy(host_);
    host_ = nullptr;
    return false;
  }
  // A new host starts without the intercept, so a cut set earlier has to be applied again.
  if (cut_) SetCut(true);
  return true;
}

void EnetTransport::Send(uint8_t channel, std::span<const uint8_t> bytes) {
  if (!peer_) return;
  enet_uint32 flags = channel == wire::kStreamChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  // ENet owns the packet once it is queued; if queueing fails it is still ours to free.
  if (enet_peer_send(peer_, channel, packet) != 0) enet_packet_destroy(packet);
}

bool EnetTransport::Poll(TransportEvent& out) {
  if (!host_) return false;
  ENetEvent event;
  if (enet_host_service(host_, &event, 0) <= 0) return false;
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: out.kind = TransportEvent::Kind::Connected; return true;
    case ENET_EVENT_TYPE_DISCONNECT:
      out.kind = TransportEvent::Kind::Disconnected;
      out.cause = event.data;
      // ENet has already reset the peer, so dropping the pointer keeps Send and Disconnect off it.
      peer_ = nullptr;
      return true;
    case ENET_EVENT_TYPE_RECEIVE:
      out.kind = TransportEvent::Kind::Received;
      out.channel = event.channelID;
      out.bytes.assign(event.packet->data, event.packet->data + event.packet->dataLength);
      enet_packet_destroy(event.packet);
      return true;
    case ENET_EVENT_TYPE_NONE: break;
  }
  return false;
}

void EnetTransport::Flush() {
  if (host_) enet_host_flush(host_);
}

void EnetTransport::Disconnect() {
  if (peer_) {
    enet_peer_disconnect_now(peer_, static_cast<uint32_t>(wire::DisconnectCause::ClientRequest));
    peer_ = nullptr;
  }
  if (host_) {
    enet_host_destroy(host_);
    host_ = nullptr;
  }
}

void EnetTransport::SetTimeout(double seconds) {
  // 2.5 seconds becomes 2500, given as both the minimum and the maximum wait for an
  // acknowledgement.
  auto ms = static_cast<enet_uint32>(seconds * 1000);
  if (peer_) enet_peer_timeout(peer_, ENET_PEER_TIMEOUT_LIMIT, ms, ms);
}

}  // namespace roost::net

namespace roost::net {

void EnetTransport::SetCut(bool cut) {
  cut_ = cut;
  if (!host_) return;
  host_->intercept = cut ? DropEverything : nullptr;
  // Outgoing packets follow the peer's address, so changing its port diverts them; relayPort_
  // brings them back.
  if (peer_) peer_->address.port = cut ? kNowhere : relayPort_;
}

int EnetTransport::waitHandle() const { return host_ ? static_cast<int>(host_->socket) : -1; }

}  // namespace roost::net
