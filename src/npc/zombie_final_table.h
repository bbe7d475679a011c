#pragma once
// The panel a zombie-survival run ends on: whether the players lasted all
// the waves or all fell, the wave reached, the zombies killed (the score),
// the best score kept on this device, and the reward: a coin for each wave
// reached and two experience for each kill.

#include "match/result_table.h"

namespace roost {

class ZombieSurvivalFinalTable : public ResultTable {
  ROOST_COMPONENT(ZombieSurvivalFinalTable)

 public:
  static constexpr int kExpPerKill = 2;
  static constexpr int kCoinsPerWave = 1;
  Text* scoreLabel = nullptr;
  Text* bestScoreLabel = nullptr;
  Text* waveLabel = nullptr;
  GameObject* survivedLabel = nullptr;
  GameObject* fallenLabel = nullptr;
  GameObject* newBestLabel = nullptr;
  static void Describe(TypeBuilder<ZombieSurvivalFinalTable>& t);

  void Show() override;
};

}  // namespace roost
