#pragma once
// Several whole games against a real relay on a free loopback port.

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "match_fixture.h"
#include "platform/engine/instance.h"
#include "support/relay_thread.h"

namespace roost::test {

// A real relay on a free loopback port, on its own thread.
class OnlineMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(relay_.Start(&error)) << error;
  }
  void TearDown() override {
    games_.clear();
    bare_.clear();
    relay_.Stop();
  }

  Game& NewGame(const std::string& nick) {
    games_.push_back(std::make_unique<Game>(nick));
    Game& g = *games_.back();
    g.net().session().SetNickname(nick);
    EXPECT_TRUE(g.net().session().Connect("test", "127.0.0.1", relay_.port()));
    EXPECT_TRUE(StepUntil([&] { return g.net().session().state() == net::ClientState::ConnectedToMaster; }));
    return g;
  }

  // Steps every game (a frame each, real time passing) until `done`. The
  // wait is generous: on a loaded machine frames come slowly, and a wait
  // that passes costs only the time it needed.
  bool StepUntil(const std::function<bool()>& done, double seconds = 15) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      for (auto& g : games_) g->ctx->Step(1.0f / 60);
      for (auto& b : bare_) {
        b->Service();
        net::Notification n;
        while (b->Poll(n)) {}
      }
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  void Settle(double seconds) {
    StepUntil([] { return false; }, seconds);
  }

  // Creates or joins `room` through the service link, which loads the
  // room's map once it is in.
  bool EnterMatch(Game& g, const std::string& room, bool create, GameMode mode, const std::string& map) {
    {
      ContextScope scope(*g.ctx);
      SetCurrentGameMode(mode);
      MultiplayerController* link = g.link();
      if (!link) return false;
      link->selectedMapID = *ParseMapID(map);
      if (create)
        link->CreateRoom(room, 10, std::string());
      else
        link->JoinRandomRoomWithThisName(room);
    }
    // Team modes: once the panel lists who is in, the team its countdown
    // would pick.
    auto panel = [&g] { return Instance<TeamSelectionPanel>::Get(*g.ctx); };
    if (!StepUntil([&] { return g.me() != nullptr || (panel() && panel()->isOpen()); })) return false;
    if (!g.me()) {
      Settle(1.0);
      ContextScope scope(*g.ctx);
      if (panel()->isOpen()) panel()->JoinRandomTeam();
    }
    return StepUntil([&] { return g.me() != nullptr && g.gc()->isJoinedRoom(); });
  }

  std::vector<std::unique_ptr<Game>> games_;
  std::vector<std::unique_ptr<net::NetSession>> bare_;  // players outside any game scene
  roost::test::RelayThread relay_;
};

}  // namespace roost::test
