/*
 * Ends offline matches in four modes and checks which result table comes up, what it shows and
 * what the player is paid. The paying cases build a fresh Game, put kills or scores straight into
 * the characters, the controller or a registered score source, and then call EndCycle. A Wallet
 * read just before that call is subtracted from one read after it. The battle royale test compares
 * no payment: it kills the lone player and follows the table back to the menu.
 */
#include <gtest/gtest.h>

#include "core/data_model.h"
#include "core/prefs.h"
#include "interface_fixture.h"
#include "match/battle_royale_pvp_final_table.h"
#include "match/battle_royale_waiting_panel.h"
#include "match/capture_flag_final_table.h"
#include "match/final_table.h"
#include "match/player_row.h"
#include "match/team_fight_final_table.h"
#include "match/team_selection_panel.h"
#include "platform/ui/text.h"

using namespace roost;
using namespace roost::test;

namespace {

// These totals come from static calls and may already hold something when a case starts, so the
// tests compare two readings and expect no fixed balance.
struct Wallet {
  int exp, coins, wins;
  static Wallet Now() {
    return {DataModel::PlayerExp(), LocalStore::currencyBalance(), Prefs().GetInt(prefkey::mult_score)};
  }
};

// Plays offline in a team mode on the given team.
void PlayOnTeam(Game& g, GameMode mode, TeamID team) {
  OpenRoom(g, mode, "Base01", 10);
  // The panel's instance() takes no game argument, so this game's context has to be in scope
  // before the call.
  ContextScope s(*g.ctx);
  TeamSelectionPanel::instance()->JoinToTeam(team);
  // The own character need not exist when JoinToTeam returns. It must be there ten frames later,
  // as callers use g.me() at once.
  g.Frames(10);
  ASSERT_NE(g.me(), nullptr);
}

}  // namespace

// The reward is the own share of all kills, times the number of entries, times 5, and at least 1;
// experience and coins get the same amount. The player counts as an entry: 1 kill against 4, 0 and
// 0 gives 1 / 5 x 4 x 5 = 4.
TEST(ResultTables, DeathmatchGrantsTheKillShareAndCountsAWinForTheTopRow) {
  struct Case {
    int mine;
    std::vector<int> others;
    int reward;
    bool win;
  };
  const Case cases[] = {
      {3, {1, 1}, 9, true},      // ceil(3 / 5 x 3 x 5)
      {0, {2}, 1, false},        // nothing earned still earns 1
      {1, {4, 0, 0}, 4, false},  // 1 / 5 x 4 x 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reward);
    Game g;
    ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
    ContextScope s(*g.ctx);
    CountingAds ads;
    AdPacing::Register(&ads);
    g.me()->fragsCount = c.mine;
    // These entries have no team and add to both the kill total and the number of entries, so they
    // must be listed before the cycle ends.
    for (size_t i = 0; i < c.others.size(); ++i) Listed(g, "Other" + std::to_string(i), TeamID::None, c.others[i]);
    const Wallet before = Wallet::Now();
    EndCycle(g);
    auto* table = dynamic_cast<FinalTable*>(MatchWindow::instance()->dmFinalTable);
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->isShown());
    EXPECT_FALSE(MatchWindow::instance()->mainUI->activeSelf());
    EXPECT_TRUE(table->lockPanel->activeSelf());
    const Wallet after = Wallet::Now();
    EXPECT_EQ(after.exp - before.exp, c.reward);
    EXPECT_EQ(after.coins - before.coins, c.reward);
    EXPECT_EQ(after.wins - before.wins, c.win ? 1 : 0);
    EXPECT_EQ(table->totalExpLabel->text, std::to_string(c.reward));
    EXPECT_EQ(table->totalCoinsLabel->text, std::to_string(c.reward));
    // Rows by kills, the own one highlighted.
    std::vector<PlayerRow*> rows = PlayerRow::RowsOf(table->rowsContainer);
    ASSERT_EQ(rows.size(), c.others.size() + 1);
    for (size_t i = 1; i < rows.size(); ++i)
      EXPECT_GE(rows[i - 1]->character->fragsCount, rows[i]->character->fragsCount);
    for (PlayerRow* r : rows) EXPECT_EQ(r->highlighted(), r->character.get() == g.me());
    // The own row leads exactly when the case is a win: 3 kills lead 1 and 1, while 0 against 2
    // and 1 against 4 do not.
    EXPECT_EQ(rows[0]->character.get() == g.me(), c.win);

    // The lock panel covers the table when it appears. After 0.2 s it must be gone, with the ad
    // service asked exactly once for this match.
    g.ctx->StepSeconds(0.2f);
    EXPECT_FALSE(table->lockPanel->activeSelf());
    EXPECT_EQ(ads.asked, 1);
    // Playing again closes the table.
    ASSERT_TRUE(ui::Press(*g.ctx, "FinalTable/Table/Box/PlayAgain"));
    EXPECT_FALSE(table->isShown());
    EXPECT_TRUE(MatchWindow::instance()->mainUI->activeSelf());
    // The counter is a local of this pass, so it is taken out before its scope ends and the next
    // case registers its own.
    AdPacing::Unregister(&ads);
  }
}

TEST(ResultTables, TeamFightShowsTheWinOrDefeatOfTheOwnTeam) {
  struct Case {
    int a, b;
    TeamID mine;
    bool win;
  };
  const Case cases[] = {
      {20, 10, TeamID::TeamA, true},
      {10, 10, TeamID::TeamA, false},  // a tie goes to team B
      {10, 10, TeamID::TeamB, true},
      {0, 0, TeamID::TeamB, false},  // nobody scored: nobody won
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + ":" + std::to_string(c.b) + " " + (c.mine == TeamID::TeamA ? "A" : "B"));
    Game g;
    PlayOnTeam(g, GameMode::TeamFight, c.mine);
    ContextScope s(*g.ctx);
    // Being the one entry, the player holds all the kills whatever their number: 2 / 2 x 1 x 5 =
    // 5.
    g.me()->fragsCount = 2;
    g.gc()->teamScores = {c.a, c.b};
    const Wallet before = Wallet::Now();
    EndCycle(g);
    auto* table = dynamic_cast<TeamFightFinalTable*>(MatchWindow::instance()->teamFightFinalTable);
    ASSERT_TRUE(table && table->isShown());
    EXPECT_EQ(table->winLabel->activeSelf(), c.win);
    EXPECT_EQ(table->defeatLabel->activeSelf(), !c.win);
    EXPECT_EQ(table->teamAScoreLabel->text, std::to_string(c.a));
    EXPECT_EQ(table->teamBScoreLabel->text, std::to_string(c.b));
    // One entry with all the kills: 5, and 1 more for a win.
    EXPECT_EQ(Wallet::Now().exp - before.exp, c.win ? 6 : 5);
    GameObject* ownList = c.mine == TeamID::TeamA ? table->teamAList : table->teamBList;
    GameObject* otherList = c.mine == TeamID::TeamA ? table->teamBList : table->teamAList;
    ASSERT_EQ(PlayerRow::RowsOf(ownList).size(), 1u);
    EXPECT_TRUE(PlayerRow::RowsOf(ownList)[0]->highlighted());
    EXPECT_TRUE(PlayerRow::RowsOf(otherList).empty());
    // The labels checked above keep the final score while the controller's own scores go back to
    // zero: at 20:10 the table still reads 20 here.
    EXPECT_EQ(g.gc()->teamScores.TeamAScore, 0) << "the master client starts the scores again";
  }
}

// Win and loss pay fixed amounts, whatever the kills. A 2:2 tie pays team B as the winner, and 0:0
// pays the smaller amounts because nobody scored.
TEST(ResultTables, CaptureTheFlagPaysSevenAndFourteenForAWinThreeAndSixOtherwise) {
  struct Case {
    int a, b;
    TeamID mine;
    int coins, exp;
    const char* mineShown;
  };
  const Case cases[] = {
      {3, 1, TeamID::TeamA, 7, 14, "3"},
      {3, 1, TeamID::TeamB, 3, 6, "1"},
      {2, 2, TeamID::TeamB, 7, 14, "2"},
      {0, 0, TeamID::TeamA, 3, 6, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + ":" + std::to_string(c.b) + " " + (c.mine == TeamID::TeamA ? "A" : "B"));
    Game g;
    PlayOnTeam(g, GameMode::CaptureFlag, c.mine);
    ContextScope s(*g.ctx);
    // The scores come from this registered source, which must be in place before EndCycle asks for
    // them. Its reset flag shows afterwards that the end of the match cleared the score keeper.
    FixedFlagScores flags;
    flags.a = c.a;
    flags.b = c.b;
    FlagScoreKeeper::Register(&flags);
    const Wallet before = Wallet::Now();
    EndCycle(g);
    auto* table = dynamic_cast<CaptureFlagFinalTable*>(MatchWindow::instance()->captureFlagFinalTable);
    ASSERT_TRUE(table && table->isShown());
    EXPECT_EQ(Wallet::Now().coins - before.coins, c.coins);
    EXPECT_EQ(Wallet::Now().exp - before.exp, c.exp);
    EXPECT_EQ(table->myTeamScoreLabel->text, c.mineShown) << "the own team's score comes first";
    // The case has no separate win field: 7 coins mark the winning side.
    EXPECT_EQ(table->winLabel->activeSelf(), c.coins == 7);
    EXPECT_TRUE(flags.reset);
    FlagScoreKeeper::Unregister(&flags);
  }
}

TEST(ResultTables, ABattleRoyaleWithoutSurvivorsShowsNobodyThenGoesToTheMenu) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::BattleRoyalePvP, "Dust"));
  ContextScope s(*g.ctx);
  // The lobby holds every hit while it waits: the battle has begun.
  ASSERT_NE(BattleRoyaleLobbyWaitingPanel::instance(), nullptr);
  BattleRoyaleLobbyWaitingPanel::instance()->OnBattleStarted();
  // The player is alone in this battle, so one full hit leaves no survivor to name.
  g.me()->ApplyDamage(100.0f, 0);
  g.Frames(1);
  auto* table = dynamic_cast<BattleRoyalePvPFinalTable*>(MatchWindow::instance()->battleRoyalePvPFinalTable);
  ASSERT_TRUE(table && table->isShown());
  EXPECT_EQ(table->winnerLabel->text, "Nobody O_o");
  // Nothing is pressed here: the table has to leave for the menu by itself within 3 s.
  g.ctx->StepSeconds(3.0f);
  EXPECT_EQ(g.ctx->scenes().activeSceneName(), "MainMenu");
}
