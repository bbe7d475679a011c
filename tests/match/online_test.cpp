#include <gtest/gtest.h>

#include "match/battle_royale_waiting_panel.h"
#include "online_fixture.h"
#include "platform/net/net_view.h"

using namespace roost;
using roost::test::Game;
using roost::test::OnlineMatch;

TEST_F(OnlineMatch, ALateJoinerCountsFromTheRoomsStartTime) {
  // The room started 500 s ago: its first player is elsewhere, so nobody
  // rewrites the start time.
  bare_.push_back(std::make_unique<net::NetSession>());
  net::NetSession& host = *bare_.back();
  ASSERT_TRUE(host.Connect("test", "127.0.0.1", relay_.port()));
  ASSERT_TRUE(StepUntil([&] { return host.state() == net::ClientState::ConnectedToMaster; }));
  net::RoomOptions options;
  options.maxPlayers = 10;
  options.properties = {{"mode", wire::Value(int32_t{0})}, {"map", wire::Value(int32_t{0})}};
  ASSERT_TRUE(host.CreateRoom("old", options));
  ASSERT_TRUE(StepUntil([&] { return host.inRoom(); }));
  auto setStart = [&](double secondsAgo) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6f", host.ServerTime() - secondsAgo);
    host.SetRoomProperties({{"starttime", wire::Value(std::string(text))}});
    Settle(0.1);
  };
  setStart(500);

  Game& late = NewGame("Late");
  ASSERT_TRUE(EnterMatch(late, "old", false, GameMode::PvP, "Dust"));
  ContextScope s(*late.ctx);
  int finished = 0;
  GameController::events().MatchFinidhed.Add([&] { ++finished; });
  Settle(0.1);
  EXPECT_NEAR(late.gc()->TimeUntilTheEndOfLevel, 160.0, 0.5);
  EXPECT_EQ(finished, 0) << "nothing ends on arrival";

  // A second late joiner arriving just before 660 s sees the cycle end then.
  setStart(659.7);
  Game& later = NewGame("Later");
  ASSERT_TRUE(EnterMatch(later, "old", false, GameMode::PvP, "Dust"));
  int laterFinished = 0;
  {
    ContextScope s2(*later.ctx);
    GameController::events().MatchFinidhed.Add([&] { ++laterFinished; });
  }
  EXPECT_TRUE(StepUntil([&] { return laterFinished == 1; }, 3));
  EXPECT_NEAR(later.gc()->TimeUntilTheEndOfLevel, 220.0, 1.0);
}

TEST_F(OnlineMatch, TeamFightPlayersShareTheStartTimeAndTheTeamScores) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  ASSERT_TRUE(EnterMatch(a, "teams", true, GameMode::TeamFight, "Base01"));
  ASSERT_TRUE(EnterMatch(b, "teams", false, GameMode::TeamFight, "Base01"));
  EXPECT_DOUBLE_EQ(a.gc()->gameStartTime(), b.gc()->gameStartTime());
  // The teams were balanced as they joined.
  EXPECT_NE(a.gc()->chosenTeam, b.gc()->chosenTeam);
  ASSERT_TRUE(StepUntil(
      [&] { return a.gc()->AllPlayersNotDublicated().size() == 2 && b.gc()->AllPlayersNotDublicated().size() == 2; }));

  // A kills B, then B kills A: both see the same scores after each kill.
  auto killAndCheck = [&](Game& killer, Game& victimGame) {
    CharacterMotor* k = killer.me();
    CharacterMotor* v = victimGame.me();
    // The killer's peer detects the hit on its copy of the victim.
    net::NetView* victimCopy = killer.net().FindView(v->ViewId());
    ASSERT_NE(victimCopy, nullptr);
    {
      ContextScope s(*killer.ctx);
      victimCopy->gameObject().GetComponent<CharacterMotor>()->ApplyDamage(100.0f, k->ViewId());
    }
    ASSERT_TRUE(StepUntil([&] { return v->HP() == 0.0f; }));
    Settle(0.3);
    EXPECT_EQ(a.gc()->teamScores.TeamAScore, b.gc()->teamScores.TeamAScore);
    EXPECT_EQ(a.gc()->teamScores.TeamBScore, b.gc()->teamScores.TeamBScore);
    {
      ContextScope s(*victimGame.ctx);
      v->Respawn();
    }
    Settle(0.8);
  };
  killAndCheck(a, b);
  EXPECT_EQ(a.gc()->GetTeamScore(a.gc()->chosenTeam), 10);
  EXPECT_EQ(a.me()->fragsCount, 1);
  killAndCheck(b, a);
  EXPECT_EQ(b.gc()->GetTeamScore(b.gc()->chosenTeam), 10);
  EXPECT_EQ(a.gc()->GetTeamScore(b.gc()->chosenTeam), 10);
  // The killer's counters reached the other peer.
  net::NetView* bOnA = a.net().FindView(b.me()->ViewId());
  ASSERT_NE(bOnA, nullptr);
  EXPECT_EQ(bOnA->gameObject().GetComponent<CharacterMotor>()->fragsCount, 1);
}

TEST_F(OnlineMatch, OnlyTheMasterClientEndsOrStartsABattleRoyale) {
  Game& a = NewGame("Master");
  Game& b = NewGame("Guest");
  ASSERT_TRUE(EnterMatch(a, "br", true, GameMode::BattleRoyalePvP, "Dust"));
  ASSERT_TRUE(EnterMatch(b, "br", false, GameMode::BattleRoyalePvP, "Dust"));
  std::vector<std::string> endedOnA, endedOnB;
  {
    ContextScope s(*a.ctx);
    GameController::events().BattleRoyaleFinished.Add([&](const std::string& w) { endedOnA.push_back(w); });
  }
  {
    ContextScope s(*b.ctx);
    GameController::events().BattleRoyaleFinished.Add([&](const std::string& w) { endedOnB.push_back(w); });
  }
  const float aY = a.me()->transform().position().y;
  // The guest forges the end and the start: every peer refuses them.
  {
    ContextScope s(*b.ctx);
    net::NetView* v = b.gc()->gameObject().GetComponent<net::NetView>();
    v->RPC("BattleRoyaleFinishedR", net::Target::All, std::string("Guest"));
    v->RPC("StartBattleRoyaleR", net::Target::All);
  }
  Settle(0.3);
  EXPECT_TRUE(endedOnA.empty());
  EXPECT_TRUE(endedOnB.empty());
  EXPECT_NEAR(a.me()->transform().position().y, aY, 1.0f);
  EXPECT_TRUE(a.ctx->log().Contains("not master client: ignored"));
  // The master's own end reaches everyone.
  {
    ContextScope s(*a.ctx);
    a.gc()->gameObject().GetComponent<net::NetView>()->RPC("BattleRoyaleFinishedR", net::Target::All,
                                                           std::string("Master"));
  }
  EXPECT_TRUE(StepUntil([&] { return endedOnA.size() == 1 && endedOnB.size() == 1; }));
  EXPECT_EQ(endedOnB[0], "Master");
}

// A battle royale room of ten need not fill up: once a second player is in,
// the lobby starts after its wait, and both peers leave the lobby.
TEST_F(OnlineMatch, ABattleRoyaleStartsAWhileAfterASecondPlayerIsIn) {
  Game& a = NewGame("Master");
  Game& b = NewGame("Guest");
  ASSERT_TRUE(EnterMatch(a, "br", true, GameMode::BattleRoyalePvP, "Dust"));
  auto panelOf = [](Game& g) { return g.ctx->FindObjectOfType<BattleRoyaleLobbyWaitingPanel>(true); };
  BattleRoyaleLobbyWaitingPanel* onA = panelOf(a);
  ASSERT_NE(onA, nullptr);
  onA->startAfterSecondPlayer = 1.5f;
  Settle(1.0);
  EXPECT_TRUE(onA->isWaiting) << "alone in a room of ten, the lobby waits";
  ASSERT_TRUE(EnterMatch(b, "br", false, GameMode::BattleRoyalePvP, "Dust"));
  ASSERT_EQ(a.net().session().roomMaxPlayers(), 10);
  EXPECT_TRUE(onA->isWaiting);
  const vec3 lobby = a.me()->transform().position();
  EXPECT_TRUE(StepUntil([&] { return !onA->isWaiting; }, 6.0));
  EXPECT_TRUE(StepUntil([&] { return a.me() && glm::length(a.me()->transform().position() - lobby) > 5.0f; }, 3.0))
      << "the master's start drops its players from the lobby into the arena";
  BattleRoyaleLobbyWaitingPanel* onB = panelOf(b);
  ASSERT_NE(onB, nullptr);
  EXPECT_TRUE(StepUntil([&] { return !onB->isWaiting; })) << "the guest's lobby closes too";
  // Both land alive from the drop; then the guest leaves, and the master,
  // the last one standing, has won.
  std::vector<std::string> ended;
  ContextScope sa(*a.ctx);
  Subscription end(GameController::events().BattleRoyaleFinished, [&](const std::string& w) { ended.push_back(w); });
  Settle(4.0);
  EXPECT_TRUE(a.me()->IsAlive());
  EXPECT_TRUE(b.me()->IsAlive());
  EXPECT_TRUE(ended.empty());
  {
    ContextScope sb(*b.ctx);
    b.net().session().LeaveRoom();
  }
  EXPECT_TRUE(StepUntil([&] { return !ended.empty(); }, 5.0)) << "the battle ended with the guest gone";
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0], a.me()->playerInfo.name);
}
