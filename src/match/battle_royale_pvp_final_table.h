#pragma once
// The battle-royale result: the last one standing, or "Nobody O_o" when the
// last two fell together, then back to the menu after 2.5 s.

#include <string>

#include "match/result_table.h"

namespace roost {

class BattleRoyalePvPFinalTable : public ResultTable {
  ROOST_COMPONENT(BattleRoyalePvPFinalTable)

 public:
  static constexpr const char* kNobody = "Nobody O_o";
  Text* winnerLabel = nullptr;
  static void Describe(TypeBuilder<BattleRoyalePvPFinalTable>& t);

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnFinished(const std::string& winnerName);
  Sequence BackToMenu();
  int finishedSub_ = 0;
};

}  // namespace roost
