/*
 * Closes a capture-the-flag cycle on screen: it reads both team scores from the current keeper,
 * decides between win and defeat for the local player, fills the labels, grants the reward and
 * starts AdStep. The scores are reset last, after everything shown has been read.
 */
#include "match/capture_flag_final_table.h"

#include "match/flag_score_keeper.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "match/match_rules.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(CaptureFlagFinalTable)

void CaptureFlagFinalTable::Describe(TypeBuilder<CaptureFlagFinalTable>& t) {
  t.Inherit<ResultTable>()
      .Field("myTeamScoreLabel", &CaptureFlagFinalTable::myTeamScoreLabel)
      .Field("otherTeamScoreLabel", &CaptureFlagFinalTable::otherTeamScoreLabel)
      .Field("winLabel", &CaptureFlagFinalTable::winLabel)
      .Field("defeatLabel", &CaptureFlagFinalTable::defeatLabel);
}

void CaptureFlagFinalTable::Show() {
  Open();
  FlagScoreKeeper* keeper = FlagScoreKeeper::Current();
  const int a = keeper ? keeper->MyTeamScore(TeamID::TeamA) : 0;
  const int b = keeper ? keeper->MyTeamScore(TeamID::TeamB) : 0;
  if (auto w = TeamWinner(a, b)) winnerTeam = *w;
  GameController* gc = GameController::instance();
  MatchCharacter* me = gc ? gc->ourPlayer() : nullptr;
  const TeamID mine = me ? me->myTeam : TeamID::None;
  // The None check keeps a player without a team from matching a winner of None; both cases count
  // as a defeat, with the lower reward.
  const bool won = winnerTeam != TeamID::None && winnerTeam == mine;
  if (winLabel) winLabel->SetActive(won);
  if (defeatLabel) defeatLabel->SetActive(!won);
  // With a = 2 and b = 5, a TeamB player sees 5 then 2; with TeamA or no team it is 2 then 5.
  if (myTeamScoreLabel) myTeamScoreLabel->text = std::to_string(mine == TeamID::TeamB ? b : a);
  if (otherTeamScoreLabel) otherTeamScoreLabel->text = std::to_string(mine == TeamID::TeamB ? a : b);
  if (won)
    Grant(kWinExp, kWinCoins);
  else
    Grant(kLossExp, kLossCoins);
  StartSequence(AdStep(0.35f));
  if (keeper) keeper->ResetScores();
}

}  // namespace roost
