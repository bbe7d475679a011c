/*
 * Runs real games against a relay in one process and checks which room each way of joining
 * reaches, then checks which flags a created room carries. In the relay tests InLobby makes a game
 * and waits for its lobby, and QuickPlay sets mode, map and sandbox flag before it asks for a room
 * and waits again. Both waits go through StepUntil, which advances all games held by the fixture,
 * so players already in a room keep running while another joins. The offline test at the end uses
 * neither fixture nor relay: it creates rooms locally and reads their properties.
 */
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "match/match_fixture.h"
#include "rooms/multiplayer_controller.h"
#include "support/relay_thread.h"

using namespace roost;
using roost::test::Game;

namespace {

class Matchmaking : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(relay_.Start(&error)) << error;
  }
  void TearDown() override {
    // Destroy the games while the relay still runs. Left to the destructors the order would be the
    // reverse, because relay_ is declared after games_ and members are destroyed last to first.
    games_.clear();
    relay_.Stop();
  }
  // A game whose service link connects and enters the lobby.
  Game& InLobby(const std::string& name) {
    // Held by pointer, so a reference returned for an earlier game stays valid when the vector
    // grows.
    games_.push_back(std::make_unique<Game>(name));
    Game& g = *games_.back();
    // The port comes from the relay just started and must be in the settings before the link
    // connects.
    g.ctx->Get<GameSettings>().relayPort = relay_.port();
    {
      ContextScope s(*g.ctx);
      g.link()->ConnectToRelay();
    }
    EXPECT_TRUE(StepUntil([&] { return g.net().session().inLobby(); })) << name;
    return g;
  }
  // Steps at least once, even if the condition already holds, and tests it before the deadline, so
  // the last pass still counts. The limit is wall time while each pass is 1/60 s of game time:
  // with a 2 ms sleep, 5 s allows at most about 2500 passes, or some 41 s in the game.
  bool StepUntil(const std::function<bool()>& done, double seconds = 5) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
      for (auto& g : games_) g->ctx->Step(1.0f / 60);
      if (done()) return true;
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Quick play: random join of the mode, or a new room when none fits.
  void QuickPlay(Game& g, GameMode mode, bool sandbox = false) {
    // SetGameType is static and takes no game, so the scope must name this one before the mode is
    // set.
    ContextScope s(*g.ctx);
    MultiplayerController::SetGameType(mode);
    g.link()->selectedMapID = MapID::Dust;
    g.link()->sandboxCompablity = sandbox;
    g.link()->JoinRandomGame();
    EXPECT_TRUE(StepUntil([&] { return g.net().session().inRoom(); }));
  }
  std::vector<std::unique_ptr<Game>> games_;
  roost::test::RelayThread relay_;
};

}  // namespace

// Whichever way a room is joined, the game plays the room's mode: the room
// browser opens in Sandbox and its join random finds a team fight.
TEST_F(Matchmaking, EveryJoinTakesTheModeOfTheRoom) {
  Game& host = InLobby("Host");
  QuickPlay(host, GameMode::TeamFight);
  struct Case {
    const char* how;
    GameMode menuMode;
    std::function<void(Game&)> join;
  };
  // Both menu modes differ from the room's TeamFight, so the mode check below can pass only if
  // joining changed it.
  const Case cases[] = {
      {"join random of the browser", GameMode::Sandbox, [](Game& g) { g.link()->JoinRandomRoom(GameMode::TeamFight); }},
      {"join by name", GameMode::PvP, [&](Game& g) { g.link()->JoinRandomRoomWithThisName("Host'game"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Game& g = InLobby(std::string("Guest ") + c.how);
    {
      ContextScope s(*g.ctx);
      MultiplayerController::SetGameType(c.menuMode);
      c.join(g);
    }
    ASSERT_TRUE(StepUntil([&] { return g.net().session().inRoom(); }));
    ContextScope s(*g.ctx);
    EXPECT_EQ(MultiplayerController::gameType(), GameMode::TeamFight);
    EXPECT_EQ(g.net().session().roomName(), "Host'game");
  }
}

TEST_F(Matchmaking, QuickPlayJoinsOnlyRoomsOfTheModesSizeAndFlags) {
  Game& a = InLobby("Ann");
  Game& b = InLobby("Bob");
  // Battle royale rooms hold ten like the others: the second player meets
  // the first instead of fighting alone.
  QuickPlay(a, GameMode::BattleRoyalePvP);
  // The first QuickPlay has waited until its room exists, so this search has a room to find.
  QuickPlay(b, GameMode::BattleRoyalePvP);
  EXPECT_EQ(a.net().session().roomMaxPlayers(), 10);
  EXPECT_EQ(a.net().session().roomName(), b.net().session().roomName());
  EXPECT_EQ(a.net().session().roomName(), "Ann'game") << "a room made with no name takes the player's";

  Game& c = InLobby("Cid");
  Game& d = InLobby("Dee");
  Game& e = InLobby("Eve");
  QuickPlay(c, GameMode::TeamFight, /*sandbox=*/true);
  QuickPlay(d, GameMode::TeamFight, /*sandbox=*/false);
  EXPECT_NE(c.net().session().roomName(), d.net().session().roomName()) << "sandbox and plain team fights never mix";
  // Two team fight rooms are open by now, Cid's with the flag and Dee's without, so matching Cid's
  // name shows that the flag decided.
  QuickPlay(e, GameMode::TeamFight, /*sandbox=*/true);
  EXPECT_EQ(e.net().session().roomName(), c.net().session().roomName());
  EXPECT_EQ(c.net().session().roomMaxPlayers(), 10);
}

TEST(MatchmakingOffline, CreatedRoomsCarryTheFlagsTheirModeForces) {
  struct Case {
    GameMode mode;
    bool sandboxFlag, noKillsFlag;
    bool wantSandbox, wantNoKills;
  };
  // Sandbox and Maze start with both flags off and must turn their own on. The two PvP rows show
  // that a mode which forces nothing passes the chosen flags through.
  const Case cases[] = {{GameMode::Sandbox, false, false, true, false},
                        {GameMode::Maze, false, false, false, true},
                        {GameMode::PvP, true, false, true, false},
                        {GameMode::PvP, false, true, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.mode)));
    Game g;
    ContextScope s(*g.ctx);
    MultiplayerController* link = g.link();
    MultiplayerController::SetGameType(c.mode);
    link->selectedMapID = MapID::Pool;
    link->sandboxCompablity = c.sandboxFlag;
    link->noKills = c.noKillsFlag;
    g.net().session().SetOfflineMode(true);
    link->CreateRoomWithSelectedParams(4);
    // Joining and loading the map take frames, so the room and the scene are read after five of
    // them.
    g.Frames(5);
    ASSERT_TRUE(g.net().session().inRoom());
    const wire::Table& p = g.net().session().roomProperties();
    EXPECT_EQ(*p.at("sandboxcompablity").get<bool>(), c.wantSandbox);
    EXPECT_EQ(*p.at("nokills").get<bool>(), c.wantNoKills);
    EXPECT_EQ(*p.at("mode").get<int32_t>(), static_cast<int32_t>(c.mode));
    EXPECT_FALSE(p.contains("pass")) << "passwords stay with the relay";
    EXPECT_EQ(g.ctx->scenes().activeSceneName(), "Pool") << "offline, creating joins and loads the map";
    EXPECT_EQ(link->lastLogLine(), "JoinedRoom ");
  }
}
