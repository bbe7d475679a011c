#include "relay/relay.h"

#include <chrono>
#include <mutex>

#include <enet/enet.h>
#include <spdlog/spdlog.h>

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
}  // namespace

Relay::Relay(RelayConfig config, std::shared_ptr<spdlog::logger> log)
    : config_(std::move(config)), log_(log), hub_(config_.hub, *this, MonotonicSeconds, log) {
  InitEnetOnce();
}

Relay::~Relay() {
  if (host_) enet_host_destroy(host_);
}

bool Relay::Start(std::string* error) {
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, config_.bind.c_str()) != 0 &&
      enet_address_set_host(&address, config_.bind.c_str()) != 0) {
    if (error) *error = "cannot resolve bind address " + config_.bind;
    return false;
  }
  address.port = config_.port;
  // One spare peer slot so that a client over the limit can be told so.
  host_ = enet_host_create(&address, config_.maxClients + 1, wire::kChannelCount, 0, 0);
  if (!host_) {
    if (error) *error = "cannot bind " + config_.bind + ":" + std::to_string(config_.port);
    return false;
  }
  host_->maximumPacketSize = std::max<size_t>(config_.hub.limits.maxMessageBytes * 4, 64 * 1024);
  // Several clients of one test process all come from one address.
  host_->duplicatePeers = config_.maxClients + 1;
  port_ = host_->address.port;
  if (log_) log_->info("relay listening on {}:{}, up to {} clients", config_.bind, port_, config_.maxClients);
  return true;
}

void Relay::Service(int timeoutMs) {
  if (!host_) return;
  HandleEvents(timeoutMs);
  hub_.Tick();
  enet_host_flush(host_);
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
        peers_[id] = event.peer;
        hub_.OnConnect(id);
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        ClientId id = IdOf(event.peer);
        if (id != 0) hub_.OnReceive(id, event.channelID, {event.packet->data, event.packet->dataLength});
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        ClientId id = IdOf(event.peer);
        if (id != 0) {
          peers_.erase(id);
          hub_.OnDisconnect(id);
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
  for (auto& [id, peer] : peers_) {
    enet_peer_disconnect(peer, static_cast<uint32_t>(wire::DisconnectCause::ServerShutdown));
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
  enet_host_destroy(host_);
  host_ = nullptr;
  peers_.clear();
}

void Relay::Send(std::span<const ClientId> to, uint8_t channel, std::span<const uint8_t> bytes) {
  enet_uint32 flags = channel == wire::kStreamChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), flags);
  for (ClientId id : to)
    if (auto it = peers_.find(id); it != peers_.end()) enet_peer_send(it->second, channel, packet);
  if (packet->referenceCount == 0) enet_packet_destroy(packet);
}

void Relay::Disconnect(ClientId client, wire::DisconnectCause cause) {
  auto it = peers_.find(client);
  if (it == peers_.end()) return;
  ENetPeer* peer = it->second;
  peers_.erase(it);
  peer->data = nullptr;
  enet_peer_disconnect(peer, static_cast<uint32_t>(cause));
}

}  // namespace roost::relay
