// Bots in an online room on a real relay: they hold the free places, one
// leaves when a person comes in, and when the master client leaves the next
// one keeps them playing.

#include <algorithm>

#include <gtest/gtest.h>

#include "bots_fixture.h"
#include "match/team_selection_panel.h"
#include "online_fixture.h"
#include "platform/net/net_view.h"

using namespace roost;
using namespace roost::test;

namespace {

// Sorted, so that the lists of two games can be compared with == whatever order each game holds
// its bots in. A bot that has not started yet is left out, so a wait on the size of this list also
// waits for the bots to start.
std::vector<int32_t> StartedBotIds(Game& g) {
  std::vector<int32_t> ids;
  for (CharacterMotor* b : BotsOf(g))
    if (b->started) ids.push_back(b->ViewId());
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace

TEST_F(OnlineMatch, BotsHoldFreePlacesGiveOneUpToAPersonAndPlayOnUnderTheNextMaster) {
  Game& a = NewGame("Alice");
  Game& b = NewGame("Bob");
  {
    ContextScope s(*a.ctx);
    SetCurrentGameMode(GameMode::PvP);
    a.link()->selectedMapID = MapID::Dust;
    a.link()->botsEnabled = true;  // the creator's toggle
    a.link()->CreateRoom("bots", 4, std::string());
  }
  ASSERT_TRUE(StepUntil([&] { return a.me() && StartedBotIds(a).size() == 3; }, 30)) << "three free places, three bots";

  {
    ContextScope s(*b.ctx);
    SetCurrentGameMode(GameMode::PvP);
    b.link()->JoinRandomRoomWithThisName("bots");
  }
  // Equal ids, not just equal counts, show that both games hold the same two bots. Two persons and
  // two bots make up the four places.
  ASSERT_TRUE(
      StepUntil([&] { return b.me() && StartedBotIds(a).size() == 2 && StartedBotIds(b) == StartedBotIds(a); }, 30))
      << "a bot gave its place to Bob";
  // Ids are kept rather than pointers, because the same bots must be found again in Bob's game
  // after Alice has left.
  const std::vector<int32_t> kept = StartedBotIds(b);
  for (CharacterMotor* bot : BotsOf(b)) EXPECT_FALSE(bot->isMine()) << "Alice plays them";

  {
    ContextScope s(*a.ctx);
    a.gc()->GoToMainMenu();
  }
  // The change of master is awaited before the bots' ownership, so a failure tells which of the
  // two steps did not happen.
  ASSERT_TRUE(StepUntil([&] { return b.net().session().isMasterClient(); }, 30));
  ASSERT_TRUE(StepUntil(
      [&] {
        for (int32_t id : kept) {
          net::NetView* v = b.net().FindView(id);
          // One bot that is missing or still not Bob's keeps the wait going; it ends only when all
          // the kept ones are his.
          if (!v || !v->isMine()) return false;
        }
        return true;
      },
      15))
      << "Bob's game took the bots over";
  // The starting positions are taken after the takeover, so the distance measured below is covered
  // while Bob's game owns the bots.
  std::vector<std::pair<CharacterMotor*, vec3>> from;
  for (int32_t id : kept) {
    auto* c = b.net().FindView(id)->gameObject().GetComponent<CharacterMotor>();
    from.emplace_back(c, c->transform().position());
  }
  Settle(4.0);
  for (auto& [c, p] : from) {
    ASSERT_NE(b.net().FindView(c->ViewId()), nullptr) << "still in the room";
    EXPECT_FALSE(c->isClone);
    EXPECT_GT(glm::length(c->transform().position() - p), 1.0f) << c->playerInfo.name << " walks on";
  }
  // Alice's place is free again: the new master fills it.
  EXPECT_TRUE(StepUntil([&] { return StartedBotIds(b).size() == 3; }, 15));
}

TEST_F(OnlineMatch, InATeamFightABotMakesRoomForAPersonAndTheSidesStayEven) {
  Game& a = NewGame("Alice");
  Game& b = NewGame("Bob");
  {
    ContextScope s(*a.ctx);
    SetCurrentGameMode(GameMode::TeamFight);
    a.link()->selectedMapID = MapID::Base01;
    a.link()->botsEnabled = true;
    a.link()->CreateRoom("teams", 6, std::string());
  }
  auto panelOf = [](Game& g) { return Instance<TeamSelectionPanel>::Get(*g.ctx); };
  auto choose = [&](Game& g) {
    // Ready either when the player already exists or when the panel is open to choose a side.
    if (!StepUntil([&] { return g.me() != nullptr || (panelOf(g) && panelOf(g)->isOpen()); })) return false;
    if (!g.me()) {
      Settle(1.0);
      ContextScope s(*g.ctx);
      // Asked again because the panel may have closed while the game settled.
      if (panelOf(g)->isOpen()) panelOf(g)->JoinRandomTeam();
    }
    return StepUntil([&] { return g.me() != nullptr; });
  };
  ASSERT_TRUE(choose(a));
  ASSERT_TRUE(StepUntil([&] { return StartedBotIds(a).size() == 5; }, 30));
  {
    ContextScope s(*b.ctx);
    SetCurrentGameMode(GameMode::TeamFight);
    b.link()->JoinRandomRoomWithThisName("teams");
  }
  ASSERT_TRUE(choose(b));
  auto sides = [](Game& g, int& ta, int& tb) {
    ContextScope s(*g.ctx);
    // Zeroed on every call, since the wait below calls this again and again with the same
    // variables.
    ta = tb = 0;
    for (MatchCharacter* c : g.gc()->AllPlayersNotDublicated()) {
      ta += c->myTeam == TeamID::TeamA ? 1 : 0;
      tb += c->myTeam == TeamID::TeamB ? 1 : 0;
    }
  };
  // Declared outside the wait so that the failure message and the comparisons after it read the
  // counts of the last poll.
  int aa = 0, ab = 0, ba = 0, bb = 0;
  ASSERT_TRUE(StepUntil(
      [&] {
        sides(a, aa, ab);
        sides(b, ba, bb);
        // Four bots and two persons make six in both games. With six in all, a difference of at
        // most one can only be 3:3, as 4:2 already differs by two.
        return StartedBotIds(a).size() == 4 && aa + ab == 6 && ba + bb == 6 && std::abs(aa - ab) <= 1;
      },
      30))
      << "Alice sees " << aa << ":" << ab << ", Bob " << ba << ":" << bb << ", bots " << StartedBotIds(a).size();
  // The wait checks only the total in Bob's game, so a 4:2 split there would pass it; these two
  // lines hold him to Alice's split.
  EXPECT_EQ(aa, ba);
  EXPECT_EQ(ab, bb);
}
