/*
 * Opens rooms in different modes and checks whether the team panel waits for a choice and which
 * team the player ends up on. The first test fills the player list, lets the panel count it and
 * then steps through the countdown to the automatic join. The second covers modes that skip the
 * choice and a press on a team's button. Time is stepped by hand, so the checks depend on the
 * order and length of the steps.
 */
#include <gtest/gtest.h>

#include "interface_fixture.h"
#include "match/player_row.h"
#include "match/team_selection_panel.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"

using namespace roost;
using namespace roost::test;

TEST(TeamChoice, CountsTheTeamsMarksFullOnesAndJoinsTheSmallerOne) {
  struct Case {
    GameMode mode;
    int places, inA, inB;
    bool fullA;
    bool atOnce;  // joins without waiting for the countdown
    TeamID joins;
  };
  // The places are split between two teams: with 10 places, 5 players fill team A. The smaller
  // team is joined, and an even count goes to team A, as the 0/0 cases show.
  const Case cases[] = {
      {GameMode::TeamFight, 10, 3, 2, false, false, TeamID::TeamB},
      {GameMode::TeamFight, 10, 5, 0, true, false, TeamID::TeamB},
      {GameMode::CaptureFlag, 10, 1, 2, false, false, TeamID::TeamA},
      {GameMode::TeamFight, 1, 0, 0, false, true, TeamID::TeamA},
      {GameMode::BattleRoyaleTeams, 14, 2, 1, false, true, TeamID::TeamB},
      // Offline (a room of one): each team still has its place.
      {GameMode::BattleRoyaleTeams, 1, 0, 0, false, false, TeamID::TeamA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.mode)) + " " + std::to_string(c.inA) + "/" + std::to_string(c.inB) + " of " +
                 std::to_string(c.places));
    Game g;
    OpenRoom(g, c.mode, "Dust", c.places);
    for (int i = 0; i < c.inA; ++i) Listed(g, "A" + std::to_string(i), TeamID::TeamA);
    for (int i = 0; i < c.inB; ++i) Listed(g, "B" + std::to_string(i), TeamID::TeamB);
    // An entry without a team must change neither count and get no row.
    Listed(g, "Undecided", TeamID::None);
    ContextScope s(*g.ctx);
    TeamSelectionPanel* p = TeamSelectionPanel::instance();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->isOpen());
    EXPECT_FALSE(MatchWindow::instance()->mainUI->activeSelf()) << "the counters wait behind the choice";

    g.ctx->StepSeconds(1.0f);
    EXPECT_EQ(p->teamA_count, c.inA);
    EXPECT_EQ(p->teamB_count, c.inB);
    EXPECT_EQ(PlayerRow::RowsOf(p->teamAList).size(), static_cast<size_t>(c.inA));
    EXPECT_EQ(PlayerRow::RowsOf(p->teamBList).size(), static_cast<size_t>(c.inB)) << "no team, no row";
    // These rooms have joined by now, so there is no countdown to follow.
    if (c.atOnce) {
      g.Frames(5);
      EXPECT_FALSE(p->isOpen());
      ASSERT_NE(g.me(), nullptr);
      EXPECT_EQ(g.gc()->chosenTeam, c.joins);
      continue;
    }
    EXPECT_EQ(p->teamAFullMarker->activeSelf(), c.fullA);
    EXPECT_EQ(p->teamASelectButton->activeSelf(), !c.fullA);
    EXPECT_FALSE(p->teamBFullMarker->activeSelf());
    EXPECT_TRUE(p->teamBSelectButton->activeSelf());
    EXPECT_EQ(g.me(), nullptr);

    // The countdown: whole seconds, then the automatic join.
    EXPECT_EQ(p->countdownLabel->text, "10");
    // Counted from the first reading of 10, the clock shows 00 at 10.5 s, the joining text at 11.1
    // s and the loading marker at 11.7 s, still without a character. The join is done by 12.4 s.
    g.ctx->StepSeconds(10.5f);
    EXPECT_EQ(p->countdownLabel->text, "00");
    g.ctx->StepSeconds(0.6f);
    EXPECT_EQ(p->countdownLabel->text, "Joining random...");
    EXPECT_FALSE(p->loadingMarker->activeSelf());
    g.ctx->StepSeconds(0.6f);
    EXPECT_TRUE(p->loadingMarker->activeSelf());
    EXPECT_EQ(g.me(), nullptr);
    g.ctx->StepSeconds(0.7f);
    EXPECT_FALSE(p->isOpen());
    ASSERT_NE(g.me(), nullptr);
    EXPECT_EQ(g.gc()->chosenTeam, c.joins);
    EXPECT_EQ(g.link()->playerSelectedTeamID, c.joins) << "recorded through the service link";
    EXPECT_TRUE(MatchWindow::instance()->mainUI->activeSelf());
  }
}

TEST(TeamChoice, ModesWithoutTeamsJoinNoneAndASelectButtonJoinsItsTeam) {
  // The battle royale without teams belongs here, while its team variant opens the panel in the
  // test above.
  for (GameMode m : {GameMode::PvP, GameMode::Sandbox, GameMode::BattleRoyalePvP}) {
    Game g;
    OpenRoom(g, m, "Dust", 10);
    g.Frames(5);
    ContextScope s(*g.ctx);
    EXPECT_FALSE(TeamSelectionPanel::instance()->isOpen()) << Name(m);
    ASSERT_NE(g.me(), nullptr) << Name(m);
    EXPECT_EQ(g.gc()->chosenTeam, TeamID::None);
  }
  Game g;
  OpenRoom(g, GameMode::TeamFight, "Dust", 10);
  g.ctx->StepSeconds(1.0f);
  ContextScope s(*g.ctx);
  ASSERT_TRUE(ui::Press(*g.ctx, "TeamSelectionPanel/Panel/TeamB/Select"));
  g.Frames(5);
  ASSERT_NE(g.me(), nullptr);
  EXPECT_EQ(g.gc()->chosenTeam, TeamID::TeamB);
  // The choice has to reach the character too, not just the controller.
  EXPECT_EQ(g.me()->myTeam, TeamID::TeamB);
}
