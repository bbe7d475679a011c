#pragma once
// The capture-the-flag result table: the winner from the flag scores, the
// own team's score first, 7 coins and 14 experience for a win and 3 and 6
// otherwise; the flag scores start again from 0.

#include "core/identifiers.h"
#include "match/result_table.h"

namespace roost {

class CaptureFlagFinalTable : public ResultTable {
  ROOST_COMPONENT(CaptureFlagFinalTable)

 public:
  static constexpr int kWinCoins = 7, kWinExp = 14, kLossCoins = 3, kLossExp = 6;
  Text* myTeamScoreLabel = nullptr;
  Text* otherTeamScoreLabel = nullptr;
  GameObject* winLabel = nullptr;
  GameObject* defeatLabel = nullptr;
  TeamID winnerTeam = TeamID::None;
  static void Describe(TypeBuilder<CaptureFlagFinalTable>& t);

  void Show() override;
};

}  // namespace roost
