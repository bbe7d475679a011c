#include "relay/relay.h"

#include <chrono>
#include <mutex>

#include <enet/enet.h>
#include <spdlog/spdlog.h>
#ifdef __linux__
#include <sys/socket.h>
#endif

namespace roost::relay {

namespace {
double MonotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
void InitEnetOnce() {
  static std::once_flag once;
  std::call_once(once, [] { enet_initialize(); });
}
ClientId IdOf(ENetPeer* peer) { return static_cast<ClientId>(reinterpret_cast<uintptr_t>(peer->data)); }

constexpr size_t kMaxEnetPeers = ENET_PROTOCOL_MAXIMUM_PEER_ID;
constexpr double kSweepInterval = 0.05;
constexpr size_t kFirstPeers = 64;

// What a queued message costs a peer: its bytes and one command per fragment.
size_t QueuedCost(size_t bytes, size_t mtu) {
  size_t fragment = mtu > 100 ? mtu - 100 : 1000;
  return bytes + (bytes / fragment + 1) * sizeof(ENetOutgoingCommand);
}

size_t CountQueued(ENetList& list) {
  size_t n = 0;
  for (ENetListIterator it = enet_list_begin(&list); it != enet_list_end(&list); it = enet_list_next(it))
    n += reinterpret_cast<ENetOutgoingCommand*>(it)->fragmentLength + sizeof(ENetOutgoingCommand);
  return n;
}

bool Attached(const ENetPeer& peer) { return peer.data != nullptr; }
}  // namespace

Relay::Relay(RelayConfig config, std::shared_ptr<spdlog::logger> log)
    : config_(std::move(config)), log_(log), hub_(config_.hub, *this, MonotonicSeconds, log) {
  InitEnetOnce();
}

Relay::~Relay() {
  if (host_) {
    host_->peerCount = allocatedPeers_;
    enet_host_destroy(host_);
  }
}

bool Relay::Start(std::string* error) {
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, config_.bind.c_str()) != 0 &&
      enet_address_set_host(&address, config_.bind.c_str()) != 0) {
    if (error) *error = "cannot resolve bind address " + config_.bind;
    return false;
  }
  address.port = config_.port;
  // Room for every client, one more to be told the relay is full, and
  // slots for handshakes in progress.
  config_.maxClients = std::min(config_.maxClients, kMaxEnetPeers - 1);
  size_t spare = kMaxEnetPeers - config_.maxClients;
  size_t handshakes = config_.handshakeSlots ? std::min(config_.handshakeSlots, spare)
                                             : std::min(spare, std::max<size_t>(config_.maxClients, 64));
  host_ = enet_host_create(&address, config_.maxClients + handshakes, wire::kChannelCount, 0, 0);
  if (!host_) {
    if (error) *error = "cannot bind " + config_.bind + ":" + std::to_string(config_.port);
    return false;
  }
  // A message over the hub's limit still arrives whole (to be refused with
  // a strike) rather than stalling the client's reliable channel.
  host_->maximumPacketSize = std::max<size_t>(config_.hub.limits.maxMessageBytes * 2, 32 * 1024);
  host_->maximumWaitingData = config_.maxWaitingBytesPerPeer;
  // Several clients of one test process all come from one address.
  host_->duplicatePeers = host_->peerCount;
  quietSince_.assign(host_->peerCount, -1);
  quietConnect_.assign(host_->peerCount, 0);
  // ENet walks its whole peer table on every service: the table in use
  // starts small and grows with the clients (see Sweep).
  allocatedPeers_ = host_->peerCount;
  host_->peerCount = std::min<size_t>(allocatedPeers_, kFirstPeers);
  SizeSocketBuffers();
  port_ = host_->address.port;
  if (log_)
    log_->info("relay listening on {}:{}, up to {} clients (+{} handshakes), socket buffers {} / {} bytes",
               config_.bind, port_, config_.maxClients, handshakes, receiveBuffer_, sendBuffer_);
  return true;
}

std::string Relay::publicHost() const {
  if (!config_.publicHost.empty()) return config_.publicHost;
  return config_.bind == "0.0.0.0" ? "127.0.0.1" : config_.bind;
}

void Relay::SizeSocketBuffers() {
  int want = static_cast<int>(std::min<size_t>(config_.socketBufferBytes, 1u << 30));
#ifdef __linux__
  // The forced form passes the system's cap when the relay may; otherwise
  // the plain one gets as much as the cap allows.
  int fd = static_cast<int>(host_->socket);
  if (setsockopt(fd, SOL_SOCKET, SO_RCVBUFFORCE, &want, sizeof want) != 0)
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &want, sizeof want);
  if (setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &want, sizeof want) != 0)
    setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &want, sizeof want);
  socklen_t len = sizeof receiveBuffer_;
  getsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer_, &len);
  len = sizeof sendBuffer_;
  getsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sendBuffer_, &len);
#else
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, want);
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, want);
  enet_socket_get_option(host_->socket, ENET_SOCKOPT_RCVBUF, &receiveBuffer_);
  enet_socket_get_option(host_->socket, ENET_SOCKOPT_SNDBUF, &sendBuffer_);
#endif
  if (log_ && receiveBuffer_ < want)
    log_->warn("socket receive buffer is {} bytes, {} asked: raise net.core.rmem_max for heavy load", receiveBuffer_,
               want);
}

void Relay::Service(int timeoutMs) {
  if (!host_) return;
  HandleEvents(timeoutMs);
  hub_.Tick();
  double now = MonotonicSeconds();
  if (now - lastSweep_ >= kSweepInterval) {
    lastSweep_ = now;
    Sweep(now);
  }
  enet_host_flush(host_);
  sentDatagrams_.fetch_add(host_->totalSentPackets, std::memory_order_relaxed);
  host_->totalSentPackets = 0;
  deliveredMessages_.store(hub_.stats().delivered, std::memory_order_relaxed);
}

void Relay::GrowPeerTable() {
  size_t used = host_->peerCount, free = 0;
  for (size_t i = 0; i < used; ++i) free += host_->peers[i].state == ENET_PEER_STATE_DISCONNECTED;
  // Room for the next burst of connections before the next sweep.
  if (free >= std::max<size_t>(16, used / 4) || used >= allocatedPeers_) return;
  host_->peerCount = std::min(allocatedPeers_, used * 2);
}

void Relay::Sweep(double now) {
  GrowPeerTable();
  for (auto& [id, state] : peers_) {
    state.queued = CountQueued(state.peer->outgoingCommands) + CountQueued(state.peer->sentReliableCommands);
    state.sentSince = 0;
  }
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer& peer = host_->peers[i];
    if (peer.state == ENET_PEER_STATE_DISCONNECTED || Attached(peer)) {
      quietSince_[i] = -1;
    } else if (quietSince_[i] < 0 || quietConnect_[i] != peer.connectID) {
      quietSince_[i] = now;
      quietConnect_[i] = peer.connectID;
    } else if (now - quietSince_[i] > config_.handshakeTimeout) {
      // A half-open handshake or a disconnect the other side never
      // acknowledged: the slot goes back to real clients.
      enet_peer_reset(&peer);
      quietSince_[i] = -1;
    }
  }
}

void Relay::HandleEvents(int timeoutMs) {
  ENetEvent event;
  int r = enet_host_service(host_, &event, static_cast<enet_uint32>(timeoutMs));
  while (r > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        if (peers_.size() >= config_.maxClients) {
          enet_peer_disconnect(event.peer, static_cast<uint32_t>(wire::DisconnectCause::ServerFull));
          break;
        }
        ClientId id = nextClient_++;
        event.peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(id));
        auto ms = static_cast<enet_uint32>(config_.peerTimeoutSeconds * 1000);
        enet_peer_timeout(event.peer, ENET_PEER_TIMEOUT_LIMIT, ms, ms);
        // ENet's throttle drops unreliable packets whenever a round trip runs
        // above its average, which a busy relay's do: streams are few per
        // client and rate-capped by the hub, so they all go (the queue cap
        // still turns away a client that cannot keep up).
        enet_peer_throttle_configure(event.peer, ENET_PEER_PACKET_THROTTLE_INTERVAL,
                                     ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
        peers_[id] = PeerState{event.peer};
        hub_.OnConnect(id);
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        ClientId id = IdOf(event.peer);
        // The hub stamps the message in place, and what it forwards as it
        // came goes out in this very packet: no copy, no allocation.
        incoming_ = event.packet;
        if (id != 0) hub_.OnReceiveInPlace(id, event.channelID, {event.packet->data, event.packet->dataLength});
        incoming_ = nullptr;
        if (event.packet->referenceCount == 0) enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        ClientId id = IdOf(event.peer);
        if (id != 0) {
          peers_.erase(id);
          // A client that leaves says so; a link that timed out carries no cause.
          hub_.OnDisconnect(id, event.data != 0);
        }
        event.peer->data = nullptr;
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
    r = enet_host_check_events(host_, &event);
  }
}

void Relay::Run(const std::atomic<bool>& stop) {
  while (!stop.load(std::memory_order_relaxed)) Service(5);
  Shutdown();
}

void Relay::Shutdown() {
  if (!host_) return;
  for (auto& [id, state] : peers_) {
    enet_peer_disconnect(state.peer, static_cast<uint32_t>(wire::DisconnectCause::ServerShutdown));
  }
  // Give the disconnects a moment to leave.
  auto until = MonotonicSeconds() + 0.2;
  ENetEvent event;
  while (!peers_.empty() && MonotonicSeconds() < until) {
    if (enet_host_service(host_, &event, 10) <= 0) continue;
    if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      ClientId id = IdOf(event.peer);
      peers_.erase(id);
      hub_.OnDisconnect(id);
    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      enet_packet_destroy(event.packet);
    }
  }
  if (log_) log_->info("relay stopped");
  host_->peerCount = allocatedPeers_;
  enet_host_destroy(host_);
  host_ = nullptr;
  peers_.clear();
}

void Relay::Send(std::span<const ClientId> to, uint8_t channel, std::span<const uint8_t> bytes,
                 std::vector<ClientId>& failed) {
  enet_uint32 flags = channel == wire::kStreamChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
  bool received = incoming_ && bytes.data() == incoming_->data && bytes.size() == incoming_->dataLength &&
                  (incoming_->referenceCount == 0 || incoming_->flags == flags);
  ENetPacket* packet = received ? incoming_ : enet_packet_create(bytes.data(), bytes.size(), flags);
  if (received) packet->flags = flags;
  if (!packet) {
    failed.insert(failed.end(), to.begin(), to.end());
    return;
  }
  for (ClientId id : to) {
    auto it = peers_.find(id);
    if (it == peers_.end()) {
      failed.push_back(id);
      continue;
    }
    PeerState& state = it->second;
    size_t cost = QueuedCost(bytes.size(), state.peer->mtu);
    if (state.queued + state.sentSince + cost > config_.maxQueuedBytesPerPeer) {
      // The estimate only grows between sweeps: count again before refusing.
      state.queued = CountQueued(state.peer->outgoingCommands) + CountQueued(state.peer->sentReliableCommands);
      state.sentSince = 0;
    }
    if (state.queued + state.sentSince + cost > config_.maxQueuedBytesPerPeer ||
        enet_peer_send(state.peer, channel, packet) != 0) {
      failed.push_back(id);
      continue;
    }
    state.sentSince += cost;
  }
  if (!received && packet->referenceCount == 0) enet_packet_destroy(packet);
}

void Relay::Disconnect(ClientId client, wire::DisconnectCause cause) {
  auto it = peers_.find(client);
  if (it == peers_.end()) return;
  ENetPeer* peer = it->second.peer;
  peers_.erase(it);
  peer->data = nullptr;
  enet_peer_disconnect(peer, static_cast<uint32_t>(cause));
}

}  // namespace roost::relay
