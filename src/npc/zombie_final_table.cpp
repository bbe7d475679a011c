/*
 * Shows the end of a survival run: Show takes the last result from ZombieManager, stores its
 * score, fills the labels and grants the rewards before it starts the closing sequence.
 */
#include "npc/zombie_final_table.h"

#include <string>

#include "core/storage.h"
#include "npc/zombie_manager.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(ZombieSurvivalFinalTable)

void ZombieSurvivalFinalTable::Describe(TypeBuilder<ZombieSurvivalFinalTable>& t) {
  t.Inherit<ResultTable>()
      .Field("scoreLabel", &ZombieSurvivalFinalTable::scoreLabel)
      .Field("bestScoreLabel", &ZombieSurvivalFinalTable::bestScoreLabel)
      .Field("waveLabel", &ZombieSurvivalFinalTable::waveLabel)
      .Field("survivedLabel", &ZombieSurvivalFinalTable::survivedLabel)
      .Field("fallenLabel", &ZombieSurvivalFinalTable::fallenLabel)
      .Field("newBestLabel", &ZombieSurvivalFinalTable::newBestLabel);
}

void ZombieSurvivalFinalTable::Show() {
  Open();
  ZombieManager* m = ZombieManager::instance();
  const ZombieManager::RunResult run = m ? m->lastRun() : ZombieManager::RunResult{};
  // Read before SetSurvivalScore writes this run, or a new best could not be told from the old
  // one. With 40 stored, 55 kills are a new best and shown as such; 40 again are not.
  const int best = StorageController::SurvivalScore();
  const bool newBest = run.played && run.kills > best;
  if (run.played) StorageController::SetSurvivalScore(run.kills);
  if (survivedLabel) survivedLabel->SetActive(run.survived);
  if (fallenLabel) fallenLabel->SetActive(!run.survived);
  if (newBestLabel) newBestLabel->SetActive(newBest);
  if (scoreLabel) scoreLabel->text = std::to_string(run.kills);
  if (bestScoreLabel) bestScoreLabel->text = std::to_string(newBest ? run.kills : best);
  if (waveLabel) waveLabel->text = std::to_string(run.wave);
  // The first amount grows with the kills, the second with the wave; an unplayed run still calls
  // Grant, with zeros.
  if (run.played)
    Grant(run.kills * kExpPerKill, run.wave * kCoinsPerWave);
  else
    Grant(0, 0);
  StartSequence(AdStep(0.35f));
}

}  // namespace roost
