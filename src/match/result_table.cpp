/*
 * Common base for the result tables: opening and hiding, paying out the reward, and the delayed
 * step that unlocks the table and asks for an advertisement. The base Show only opens; a derived
 * table fills its rows, calls Grant and starts AdStep itself.
 */
#include "match/result_table.h"

#include "core/ad_pacing.h"
#include "core/data_model.h"
#include "core/storage.h"
#include "match/game_controller.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(ResultTable)

void ResultTable::Describe(TypeBuilder<ResultTable>& t) {
  t.Field("table", &ResultTable::table)
      .Field("lockPanel", &ResultTable::lockPanel)
      .Field("totalExpLabel", &ResultTable::totalExpLabel)
      .Field("totalCoinsLabel", &ResultTable::totalCoinsLabel)
      .Field("rowTemplate", &ResultTable::rowTemplate)
      .Method("OnClickPlayAgain", &ResultTable::OnClickPlayAgain)
      .Method("OnClickMenu", &ResultTable::OnClickMenu);
}

void ResultTable::Awake() { Hide(); }

void ResultTable::Show() { Open(); }

void ResultTable::Open() {
  if (table) table->SetActive(true);
  if (lockPanel) lockPanel->SetActive(true);
}

void ResultTable::Hide() {
  if (lockPanel) lockPanel->SetActive(false);
  if (table) table->SetActive(false);
}

bool ResultTable::isShown() const { return table && table->activeSelf(); }

void ResultTable::Grant(int exp, int coins) {
  grantedExp_ = exp;
  grantedCoins_ = coins;
  // Each call pays out again, so a table must call this once per match.
  StatisticsManager::AddExp(exp);
  LocalStore::GiveMoney(coins);
  // The labels show what this match gave, not the player's new balance.
  if (totalExpLabel) totalExpLabel->text = std::to_string(exp);
  if (totalCoinsLabel) totalCoinsLabel->text = std::to_string(coins);
}

Sequence ResultTable::AdStep(float delay) {
  co_await WaitSeconds{delay};
  // Unlocked before the advertisement is asked for, so the buttons work whether or not one
  // appears.
  if (lockPanel) lockPanel->SetActive(false);
  AdPacing::Current().ShowAdsOnGameFinished(0.0f);
}

void ResultTable::OnClickPlayAgain() {
  // AdStep may still be waiting when this is called, so the panel is dropped here too.
  if (lockPanel) lockPanel->SetActive(false);
  if (GameController* gc = GameController::instance()) gc->OnClickPlayAgain();
}

void ResultTable::OnClickMenu() { GameController::LoadMainMenuScene(context()); }

}  // namespace roost
