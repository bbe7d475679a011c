/*
 * Puts both ends of a relay connection in one test: the relay runs on its own thread and the
 * clients are driven from the test's thread. A client receives nothing until Service is called,
 * which PumpUntil does for the clients the fixture owns; one made elsewhere has to be serviced by
 * its maker. A test fills in config, calls StartRelay and then builds clients by stages: Raw
 * connects, Greeted adds the hello, and Creator and Joiner enter a room.
 */
#pragma once
// A relay on a free loopback port on its own thread, and clients that speak
// the wire format over bare ENet: they send whatever a test builds, keep
// every message (decoded with the game client's limits) and the cause of
// their disconnect.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <enet/enet.h>
#include <gtest/gtest.h>

#include "platform/net/wire/message.h"
#include "relay/relay.h"

namespace roost::relay::test {

struct RawClient {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  bool up = false, down = false;
  wire::DisconnectCause cause = wire::DisconnectCause::None;
  std::vector<wire::Message> got;
  std::vector<size_t> sizes;  // bytes of each message received
  int undecodable = 0;

  explicit RawClient(uint16_t port) {
    host = enet_host_create(nullptr, 1, wire::kChannelCount, 0, 0);
    ENetAddress to{};
    enet_address_set_host_ip(&to, "127.0.0.1");
    to.port = port;
    // Only begins the handshake, with the protocol version as the connect data. The flush sends
    // the request now, and up turns true in a later Service.
    peer = enet_host_connect(host, &to, wire::kChannelCount, wire::kProtocolVersion);
    enet_host_flush(host);
  }
  ~RawClient() {
    // A reset sends nothing to the other side, so to the relay this client simply falls silent.
    if (peer && up && !down) enet_peer_reset(peer);
    enet_host_destroy(host);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  void Service() {
    ENetEvent e;
    // A timeout of 0 takes what has arrived and returns without waiting, so one quiet client does
    // not hold up the others.
    while (enet_host_service(host, &e, 0) > 0) {
      if (e.type == ENET_EVENT_TYPE_CONNECT) up = true;
      if (e.type == ENET_EVENT_TYPE_DISCONNECT) {
        down = true;
        cause = static_cast<wire::DisconnectCause>(e.data);
      }
      if (e.type == ENET_EVENT_TYPE_RECEIVE) {
        wire::DecodeResult r = wire::Decode({e.packet->data, e.packet->dataLength});
        if (r.ok()) {
          // got and sizes grow together, so sizes[i] belongs to got[i]. A message that fails to
          // decode enters neither and is only counted.
          got.push_back(std::move(r.message));
          sizes.push_back(e.packet->dataLength);
        } else {
          ++undecodable;
        }
        // A received packet belongs to the receiver and is freed on both paths, after its length
        // has been read.
        enet_packet_destroy(e.packet);
      }
    }
  }
  void SendBytes(std::span<const uint8_t> bytes, uint8_t channel = wire::kReliableChannel) {
    enet_uint32 flags = channel == wire::kStreamChannel ? 0 : ENET_PACKET_FLAG_RELIABLE;
    // ENet copies the bytes when it creates the packet with these flags, so the caller's buffer
    // may go once this returns.
    enet_peer_send(peer, channel, enet_packet_create(bytes.data(), bytes.size(), flags));
    enet_host_flush(host);
  }
  void Send(const wire::Message& m) {
    std::vector<uint8_t> bytes = wire::Encode(m);
    SendBytes(bytes, std::holds_alternative<wire::Stream>(m) ? wire::kStreamChannel : wire::kReliableChannel);
  }
  template <class T>
  std::vector<T> Of() const {
    // Copies in order of arrival over the client's whole life, so back() is the latest. Tests that
    // wait for a new message compare with a count taken before sending.
    std::vector<T> out;
    for (auto& m : got)
      if (auto* t = std::get_if<T>(&m)) out.push_back(*t);
    return out;
  }
  template <class T>
  size_t Count() const {
    return Of<T>().size();
  }
  std::vector<wire::FailCode> Failures(uint8_t op) const {
    std::vector<wire::FailCode> out;
    for (auto& f : Of<wire::OpFailed>())
      if (f.op == op) out.push_back(f.code);
    return out;
  }
  int32_t actor() const {
    // The last room joined decides; 0 means that none has been joined yet.
    auto joined = Of<wire::RoomJoined>();
    return joined.empty() ? 0 : joined.back().actor;
  }
};

class RelayLimitsTest : public ::testing::Test {
 protected:
  RelayConfig config;

  void StartRelay() {
    // Port 0 lets the system pick a free one, which is read back after the start. The relay is
    // built from config here, so later changes to config do not reach it through this call.
    config.port = 0;
    relay_ = std::make_unique<Relay>(config);
    std::string error;
    ASSERT_TRUE(relay_->Start(&error)) << error;
    port_ = relay_->port();
    thread_ = std::thread([this] { relay_->Run(stop_); });
  }
  void TearDown() override {
    clients_.clear();
    stop_ = true;
    // The thread is not joinable if the relay was never started or failed to start, because it is
    // created last.
    if (thread_.joinable()) thread_.join();
  }
  uint16_t port() const { return port_; }
  Relay& relay() { return *relay_; }

  // A connection, not yet greeted.
  RawClient& Raw() {
    // The vector holds pointers, so references to earlier clients stay valid when it grows.
    clients_.push_back(std::make_unique<RawClient>(port_));
    return *clients_.back();
  }
  RawClient& Greeted(const std::string& nick, const std::string& version = "v1") {
    RawClient& c = Raw();
    EXPECT_TRUE(PumpUntil([&] { return c.up; })) << nick;
    c.Send(wire::Hello{version, nick});
    EXPECT_TRUE(PumpUntil([&] { return c.Count<wire::Welcome>() == 1; })) << nick;
    return c;
  }
  RawClient& Creator(const std::string& nick, const std::string& room, wire::CreateRoom m = {}) {
    RawClient& c = Greeted(nick);
    m.name = room;
    c.Send(m);
    EXPECT_TRUE(PumpUntil([&] { return c.Count<wire::RoomJoined>() == 1; })) << nick << " creating " << room;
    return c;
  }
  RawClient& Joiner(const std::string& nick, const std::string& room, const std::string& password = "") {
    RawClient& c = Greeted(nick);
    c.Send(wire::JoinRoom{room, password});
    EXPECT_TRUE(PumpUntil([&] { return c.Count<wire::RoomJoined>() == 1; })) << nick << " joining " << room;
    return c;
  }

  bool PumpUntil(const std::function<bool()>& done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      for (auto& c : clients_) c->Service();
      // Asked after servicing and before the deadline is checked, so even a limit of zero gives
      // one full try.
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  void Settle(double seconds = 0.15) {
    // Never satisfied on purpose: it runs the whole time to let unwanted messages arrive.
    PumpUntil([] { return false; }, seconds);
  }

 private:
  std::unique_ptr<Relay> relay_;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::vector<std::unique_ptr<RawClient>> clients_;
};

}  // namespace roost::relay::test
