#pragma once
// Several whole games against a real relay on a free loopback port.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "match_fixture.h"
#include "relay/relay.h"

namespace roost::test {

// A real relay on a free loopback port, on its own thread.
class OnlineMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    relay::RelayConfig config;
    config.port = 0;
    relay_ = std::make_unique<relay::Relay>(config);
    std::string error;
    ASSERT_TRUE(relay_->Start(&error)) << error;
    thread_ = std::thread([this] { relay_->Run(stop_); });
  }
  void TearDown() override {
    games_.clear();
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

  Game& NewGame(const std::string& nick) {
    games_.push_back(std::make_unique<Game>(nick));
    Game& g = *games_.back();
    g.net().session().SetNickname(nick);
    EXPECT_TRUE(g.net().session().Connect("test", "127.0.0.1", relay_->port()));
    EXPECT_TRUE(StepUntil([&] { return g.net().session().state() == net::ClientState::ConnectedToMaster; }));
    return g;
  }

  // Steps every game (a frame each, real time passing) until `done`.
  bool StepUntil(const std::function<bool()>& done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      for (auto& g : games_) g->ctx->Step(1.0f / 60);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void Settle(double seconds) {
    StepUntil([] { return false; }, seconds);
  }

  // Creates or joins `room` and loads the map of the match.
  bool EnterMatch(Game& g, const std::string& room, bool create, GameMode mode, const std::string& map) {
    g.Mode(mode);
    net::NetSession& s = g.net().session();
    // As the service link does: the map loads the moment the room is joined,
    // with the room's traffic held until it is there.
    const int sub = g.net().joinedRoom.Add([&g, map] { g.net().LoadLevel(map); });
    net::RoomOptions options;
    options.maxPlayers = 10;
    bool ok = create ? s.CreateRoom(room, options) : s.JoinRoom(room);
    if (!ok || !StepUntil([&] { return s.inRoom(); })) return false;
    g.net().joinedRoom.Remove(sub);
    return StepUntil([&] { return g.me() != nullptr && g.gc()->isJoinedRoom(); });
  }

  std::vector<std::unique_ptr<Game>> games_;
  std::unique_ptr<relay::Relay> relay_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

}  // namespace roost::test
