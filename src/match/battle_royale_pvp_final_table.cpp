/*
 * Shows who won a battle royale and then leaves the match. Awake subscribes to the finish event
 * after the base table's own setup; the handler writes the name and starts the delayed return to
 * the menu, and OnDestroy drops the subscription.
 */
#include "match/battle_royale_pvp_final_table.h"

#include "match/game_controller.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(BattleRoyalePvPFinalTable)

void BattleRoyalePvPFinalTable::Describe(TypeBuilder<BattleRoyalePvPFinalTable>& t) {
  t.Inherit<ResultTable>().Field("winnerLabel", &BattleRoyalePvPFinalTable::winnerLabel);
}

void BattleRoyalePvPFinalTable::Awake() {
  ResultTable::Awake();
  finishedSub_ = GameController::events().BattleRoyaleFinished.Add([this](const std::string& w) { OnFinished(w); });
}

void BattleRoyalePvPFinalTable::OnDestroy() {
  if (finishedSub_) GameController::events().BattleRoyaleFinished.Remove(finishedSub_);
}

void BattleRoyalePvPFinalTable::OnFinished(const std::string& winnerName) {
  if (winnerLabel) winnerLabel->text = winnerName.empty() ? kNobody : winnerName;
  StartSequence(BackToMenu());
}

Sequence BattleRoyalePvPFinalTable::BackToMenu() {
  co_await WaitSeconds{2.5f};
  // The controller is looked up after the wait, since it may have gone in the meantime.
  if (GameController* gc = GameController::instance()) gc->GoToMainMenu();
}

}  // namespace roost
