#pragma once
// The deathmatch result table: every player of the match by kills, the own
// row highlighted, the kill-share reward, and a win when the own row leads.

#include "match/result_table.h"

namespace roost {

class FinalTable : public ResultTable {
  ROOST_COMPONENT(FinalTable)

 public:
  GameObject* rowsContainer = nullptr;
  static void Describe(TypeBuilder<FinalTable>& t);

  void Show() override;
};

}  // namespace roost
