#pragma once
// The team-fight result table: the winning team (team B on a tie, nobody
// while both have 0), a win or defeat label, both teams' players by kills
// with the own row highlighted, the team scores, and the kill-share reward
// with one more for a win. The master client then resets the team scores.

#include "core/identifiers.h"
#include "match/result_table.h"

namespace roost {

class TeamFightFinalTable : public ResultTable {
  ROOST_COMPONENT(TeamFightFinalTable)

 public:
  GameObject* teamAList = nullptr;
  GameObject* teamBList = nullptr;
  Text* teamAScoreLabel = nullptr;
  Text* teamBScoreLabel = nullptr;
  GameObject* winLabel = nullptr;
  GameObject* defeatLabel = nullptr;
  TeamID winnerTeam = TeamID::None;
  static void Describe(TypeBuilder<TeamFightFinalTable>& t);

  void Show() override;
  void OnClickMenu() override;
};

}  // namespace roost
