#pragma once
// A real relay on a free loopback port, run on its own thread, and clients
// that keep every notification they were given.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/net/net_session.h"
#include "relay/relay.h"

namespace roost::net::test {

struct TestClient {
  explicit TestClient(SessionOptions o = {}) : session(std::move(o)) {}
  NetSession session;
  std::vector<Notification> notes;

  void Drain() {
    Notification n;
    while (session.Poll(n)) notes.push_back(std::move(n));
  }
  int Count(NoteKind k) const {
    int c = 0;
    for (auto& n : notes) c += n.kind == k;
    return c;
  }
  const Notification* Last(NoteKind k) const {
    for (auto it = notes.rbegin(); it != notes.rend(); ++it)
      if (it->kind == k) return &*it;
    return nullptr;
  }
  std::vector<const Notification*> All(NoteKind k) const {
    std::vector<const Notification*> out;
    for (auto& n : notes)
      if (n.kind == k) out.push_back(&n);
    return out;
  }
  std::vector<std::string> CallNames() const {
    std::vector<std::string> out;
    for (auto& n : notes)
      if (n.kind == NoteKind::RemoteCall) out.push_back(n.call()->method);
    return out;
  }
};

class RelayTest : public ::testing::Test {
 protected:
  relay::RelayConfig config;
  SessionOptions clientOptions;  // for the clients made from here on

  void StartRelay() {
    config.port = 0;
    relay_ = std::make_unique<relay::Relay>(config);
    std::string error;
    ASSERT_TRUE(relay_->Start(&error)) << error;
    thread_ = std::thread([this] { relay_->Run(stop_); });
  }
  void TearDown() override {
    clients_.clear();
    clientsSpare_.clear();
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  uint16_t port() const { return relay_->port(); }
  std::vector<std::unique_ptr<TestClient>> clientsSpare_;  // serviced by the test itself

  // A client connected and greeted; with `room`, also in that room.
  // `at`: the relay's port, when not this fixture's own relay.
  TestClient& Client(const std::string& nick, const std::string& version = "v1", uint16_t at = 0) {
    clients_.push_back(std::make_unique<TestClient>(clientOptions));
    TestClient& c = *clients_.back();
    c.session.SetNickname(nick);
    EXPECT_TRUE(c.session.Connect(version, "127.0.0.1", at ? at : port()));
    EXPECT_TRUE(PumpUntil([&] { return c.session.state() == ClientState::ConnectedToMaster; })) << nick;
    return c;
  }
  TestClient& Creator(const std::string& nick, const std::string& room, RoomOptions o = {}) {
    TestClient& c = Client(nick);
    EXPECT_TRUE(c.session.CreateRoom(room, o));
    EXPECT_TRUE(PumpUntil([&] { return c.session.inRoom(); })) << nick << " creating " << room;
    return c;
  }
  TestClient& Joiner(const std::string& nick, const std::string& room, const std::string& password = "") {
    TestClient& c = Client(nick);
    EXPECT_TRUE(c.session.JoinRoom(room, password));
    EXPECT_TRUE(PumpUntil([&] { return c.session.inRoom(); })) << nick << " joining " << room;
    return c;
  }

  // Services every client until `done` holds or `seconds` pass.
  bool PumpUntil(const std::function<bool()>& done, double seconds = 3) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      ServiceAll();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Services for a short while so that anything in flight lands.
  void Settle(double seconds = 0.1) {
    PumpUntil([] { return false; }, seconds);
  }
  void ServiceAll() {
    for (auto& c : clients_) {
      if (paused_ == c.get()) continue;
      c->session.Service();
      c->Drain();
    }
  }
  void Pause(TestClient* c) { paused_ = c; }

 private:
  std::unique_ptr<relay::Relay> relay_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::vector<std::unique_ptr<TestClient>> clients_;
  TestClient* paused_ = nullptr;
};

}  // namespace roost::net::test
