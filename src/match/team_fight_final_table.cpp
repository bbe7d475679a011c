/*
 * Fills the team-fight table in one pass when the match ends: it settles the winner, sorts the
 * players into two lists, pays the reward and starts the advertisement step. Everything is read
 * from GameController, and without one the table opens but stays unfilled. The scores are copied
 * at the start and reset at the very end, so the winner and the labels rest on the same numbers.
 */
#include "match/team_fight_final_table.h"

#include <algorithm>

#include "match/game_controller.h"
#include "match/match_character.h"
#include "match/match_rules.h"
#include "match/player_row.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(TeamFightFinalTable)

void TeamFightFinalTable::Describe(TypeBuilder<TeamFightFinalTable>& t) {
  t.Inherit<ResultTable>()
      .Field("teamAList", &TeamFightFinalTable::teamAList)
      .Field("teamBList", &TeamFightFinalTable::teamBList)
      .Field("teamAScoreLabel", &TeamFightFinalTable::teamAScoreLabel)
      .Field("teamBScoreLabel", &TeamFightFinalTable::teamBScoreLabel)
      .Field("winLabel", &TeamFightFinalTable::winLabel)
      .Field("defeatLabel", &TeamFightFinalTable::defeatLabel);
}

void TeamFightFinalTable::Show() {
  Open();
  GameController* gc = GameController::instance();
  if (!gc) return;
  const TeamsScores scores = gc->teamScores;
  // With no score on either side the last winner stays (nobody, at first).
  if (auto w = TeamWinner(scores.TeamAScore, scores.TeamBScore)) winnerTeam = *w;
  MatchCharacter* me = gc->ourPlayer();
  // Needs both an own character and a decided winner. In every other case the defeat label shows.
  const bool won = me && winnerTeam != TeamID::None && winnerTeam == me->myTeam;
  if (winLabel) winLabel->SetActive(won);
  if (defeatLabel) defeatLabel->SetActive(!won);

  std::vector<MatchCharacter*> players = gc->AllPlayersNotDublicated();
  std::stable_sort(players.begin(), players.end(),
                   [](MatchCharacter* a, MatchCharacter* b) { return a->fragsCount > b->fragsCount; });
  // The kills of all players, both teams together, are what the own share is measured against.
  std::vector<int> kills;
  for (MatchCharacter* c : players) kills.push_back(c->fragsCount);
  // The table can be shown more than once, and old rows would stay above the new ones.
  PlayerRow::ClearRows(teamAList);
  PlayerRow::ClearRows(teamBList);
  for (MatchCharacter* c : players) {
    // Players are already sorted by kills, so each list comes out in that order too. Whoever is
    // not in TeamA lands in team B's list.
    PlayerRow* row = PlayerRow::Create(context(), rowTemplate, c->myTeam == TeamID::TeamA ? teamAList : teamBList);
    if (!row) continue;
    row->Fill(*c);
    row->SetHighlighted(c->isLocalPlayer());
  }
  if (teamAScoreLabel) teamAScoreLabel->text = std::to_string(scores.TeamAScore);
  if (teamBScoreLabel) teamBScoreLabel->text = std::to_string(scores.TeamBScore);
  if (me) {
    // The same amount goes out as experience and as coins: a share of 4 with a win gives 5 of
    // each.
    const int r = KillShareReward(me->fragsCount, kills) + (won ? 1 : 0);
    Grant(r, r);
  }
  StartSequence(AdStep(0.1f));
  gc->ResetTeamScore();  // the master client's, for everyone
}

void TeamFightFinalTable::OnClickMenu() {
  // Leaves through the controller, where the base class loads the menu scene directly.
  if (GameController* gc = GameController::instance()) gc->GoToMainMenu();
}

}  // namespace roost
