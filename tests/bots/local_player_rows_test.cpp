// The bots of an offline match are owned by the player's own peer, yet they
// are not the player: the match's tables mark only the player's row, and the
// result table pays only the player's share. Bots that come while the
// overlays are hidden still get their name labels.

#include <initializer_list>

#include <gtest/gtest.h>

#include "bots_fixture.h"
#include "core/storage.h"
#include "hud/hud_manager.h"
#include "match/battle_royale_waiting_panel.h"
#include "match/death_match_panel.h"
#include "match/final_table.h"
#include "match/match_rules.h"
#include "match/player_row.h"
#include "match/players_list_widget.h"
#include "match/result_table.h"
#include "match/team_fight_final_table.h"

using namespace roost;
using namespace roost::test;

namespace {

constexpr float kStep = 1.0f / 30;

// Exactly one row under the containers stands out, and it is the player's.
void ExpectOnlyThePlayersRow(std::initializer_list<GameObject*> containers, const char* where) {
  int marked = 0;
  bool mine = false;
  for (GameObject* container : containers)
    for (PlayerRow* r : PlayerRow::RowsOf(container)) {
      if (!r->highlighted()) continue;
      ++marked;
      mine = mine || (r->character && r->character->isLocalPlayer());
    }
  EXPECT_EQ(marked, 1) << where;
  EXPECT_TRUE(mine) << where;
}

}  // namespace

TEST(BotsLocalPlayer, OnlyThePlayersRowStandsOutAndOnlyThePlayerIsPaid) {
  struct Case {
    GameMode mode;
    const char* map;
  };
  for (Case c : {Case{GameMode::PvP, "Dust"}, Case{GameMode::TeamFight, "Base01"}}) {
    SCOPED_TRACE(c.map);
    Game g;
    ASSERT_TRUE(PlayWithBots(g, c.mode, c.map, 3));
    ASSERT_TRUE(WaitForBots(g, 3));
    ContextScope s(*g.ctx);
    const bool teams = c.mode == GameMode::TeamFight;
    if (!teams) {
      auto* panel = g.ctx->FindObjectOfType<DeathMatchPanel>();
      ASSERT_NE(panel, nullptr);
      ExpectOnlyThePlayersRow({panel->rowsContainer}, "the kills panel");
    }
    auto* list = g.ctx->FindObjectOfType<PlayersListWidget>(true);
    ASSERT_NE(list, nullptr);
    list->ShowPlayersList();
    if (teams)
      ExpectOnlyThePlayersRow({list->teamAContainer, list->teamBContainer}, "the players list");
    else
      ExpectOnlyThePlayersRow({list->allContainer}, "the players list");

    // The player stands still while the bots play the cycle out.
    int finished = 0;
    Subscription ended(GameController::events().MatchFinidhed, [&] { ++finished; });
    const int coinsBefore = LocalStore::currencyBalance();
    for (float t = 0; t < 240.0f && !finished; t += 0.5f) {
      g.ctx->StepSeconds(0.5f, kStep);
      if (CharacterMotor* me = g.me(); me && !me->IsAlive() && !me->isPaused) me->Respawn();
    }
    ASSERT_EQ(finished, 1);
    ResultTable* table = MatchWindow::instance()->TableOf(c.mode);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isShown());
    if (auto* tf = dynamic_cast<TeamFightFinalTable*>(table))
      ExpectOnlyThePlayersRow({tf->teamAList, tf->teamBList}, "the result table");
    else if (auto* dm = dynamic_cast<FinalTable*>(table))
      ExpectOnlyThePlayersRow({dm->rowsContainer}, "the result table");
    // Paid once, for the player: what the table says is what came in.
    EXPECT_EQ(LocalStore::currencyBalance() - coinsBefore, table->grantedCoins());
    if (!teams) {
      std::vector<int> kills;
      for (MatchCharacter* m : g.gc()->AllPlayersNotDublicated()) kills.push_back(m->fragsCount);
      EXPECT_EQ(table->grantedCoins(), KillShareReward(g.gc()->ourPlayer()->fragsCount, kills));
    }
  }
}

TEST(BotsLocalPlayer, BotsThatComeWhileTheOverlaysAreHiddenGetTheirLabelsWhenTheyShow) {
  Game g;
  ASSERT_TRUE(PlayWithBots(g, GameMode::PvP, "Dust", 2));
  HUDManager* hud = Instance<HUDManager>::Get(*g.ctx);
  ASSERT_NE(hud, nullptr);
  // Hidden as while the player lies dead; the bots come one a second meanwhile.
  hud->gameObject().SetActive(false);
  ASSERT_TRUE(WaitForBots(g, 2));
  hud->gameObject().SetActive(true);
  g.ctx->StepSeconds(0.5f, kStep);
  for (CharacterMotor* b : BotsOf(g)) EXPECT_NE(hud->LabelOf(b->ViewId()), nullptr) << b->playerInfo.name;
}

TEST(BotsLocalPlayer, NobodyIsHurtInTheBattleRoyaleLobbyWhileItWaits) {
  Game g;
  {
    ContextScope s(*g.ctx);
    ASSERT_NE(g.link(), nullptr);
    g.link()->botsEnabled = true;
    g.link()->botCount = 6;
  }
  // Ten places, seven taken: the lobby waits for its thirty seconds.
  ASSERT_TRUE(g.PlayOffline(GameMode::BattleRoyalePvP, "Dust", 10));
  ContextScope s(*g.ctx);
  int deaths = 0;
  Subscription killed(GameController::events().PlayerKilled, [&](MatchCharacter*) { ++deaths; });
  const float full = g.me()->HP();
  for (float t = 0; t < 20.0f; t += 0.5f) {
    g.ctx->StepSeconds(0.5f, kStep);
    ASSERT_TRUE(BattleRoyaleLobbyWaitingPanel::IsHoldingDamage()) << t;
  }
  EXPECT_EQ(BotsOf(g).size(), 6u);
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(g.me()->HP(), full);
}
