#pragma once
// The room relay on ENet: owns the UDP host and feeds the hub. One thread
// calls Service (or Run) at a time.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/net/rooms/hub.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetPacket;

namespace roost::relay {

struct RelayConfig {
  std::string bind = "127.0.0.1";
  uint16_t port = 5055;  // 0: any free port (tests)
  size_t maxClients = 3000;
  // A client silent this long has dropped; in a room it then stays inactive
  // for the hub's rejoin window.
  double peerTimeoutSeconds = 10;
  // Transport slots beyond maxClients for connections still shaking hands
  // (or being turned away), so that a burst of half-open handshakes does not
  // take the places of real clients; 0 picks as many as ENet allows, up to
  // maxClients again.
  size_t handshakeSlots = 0;
  // A connection that has not finished its handshake, or its disconnect,
  // after this long is dropped and its slot freed.
  double handshakeTimeout = 2;
  size_t socketBufferBytes = 8 * 1024 * 1024;
  // Bytes of partly received (fragmented) or undelivered messages a peer
  // may hold in the transport; beyond it ENet drops them unacknowledged and
  // the sender resends. Twice the 64 KB a client may have in flight, so that
  // only a client holding messages unfinished on purpose meets it.
  size_t maxWaitingBytesPerPeer = 128 * 1024;
  // Bytes queued for a client that it has not acknowledged yet; past it the
  // client is turned away as one that cannot keep up. Above the room cache
  // cap so that a late joiner always takes its replay.
  size_t maxQueuedBytesPerPeer = 3 * 1024 * 1024;
  // The address clients of other relays of a fleet are sent to (empty: the
  // bind address, or loopback when bound to every address).
  std::string publicHost;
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
  // The address clients sent here from another relay use.
  std::string publicHost() const;
  size_t connectedClients() const { return peers_.size(); }
  // Socket buffer sizes the system granted, in bytes.
  int receiveBufferBytes() const { return receiveBuffer_; }
  int sendBufferBytes() const { return sendBuffer_; }
  // Datagrams sent and messages handed out so far (how many messages a
  // datagram carries), readable from any thread.
  uint64_t sentDatagrams() const { return sentDatagrams_.load(std::memory_order_relaxed); }
  uint64_t deliveredMessages() const { return deliveredMessages_.load(std::memory_order_relaxed); }

  void Send(std::span<const ClientId> to, uint8_t channel, std::span<const uint8_t> bytes,
            std::vector<ClientId>& failed) override;
  void Disconnect(ClientId client, wire::DisconnectCause cause) override;

 private:
  struct PeerState {
    _ENetPeer* peer = nullptr;
    size_t queued = 0;     // unacknowledged bytes at the last count
    size_t sentSince = 0;  // bytes queued since
  };
  void HandleEvents(int timeoutMs);
  void SizeSocketBuffers();
  // Counts each client's unacknowledged bytes and frees the slots of
  // handshakes and disconnects that went quiet.
  void Sweep(double now);
  void GrowPeerTable();

  RelayConfig config_;
  std::shared_ptr<spdlog::logger> log_;
  Hub hub_;
  _ENetHost* host_ = nullptr;
  uint16_t port_ = 0;
  ClientId nextClient_ = 1;
  std::unordered_map<ClientId, PeerState> peers_;
  std::vector<double> quietSince_;  // by transport slot: when it was last seen unattached
  std::vector<uint32_t> quietConnect_;
  double lastSweep_ = 0;
  size_t allocatedPeers_ = 0;
  int receiveBuffer_ = 0, sendBuffer_ = 0;
  _ENetPacket* incoming_ = nullptr;  // the packet the hub is handling
  std::atomic<uint64_t> sentDatagrams_{0}, deliveredMessages_{0};
};

}  // namespace roost::relay
