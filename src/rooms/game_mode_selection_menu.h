#pragma once
// The row of mode buttons of the game-creation and saved-games screens. The
// screen that shows it routes the choice; the first time it starts it
// reports deathmatch, so the creation screen opens in that mode.

#include <functional>

#include "core/identifiers.h"
#include "platform/engine/component.h"

namespace roost {

class GameModeSelectionMenu : public Component {
  ROOST_COMPONENT(GameModeSelectionMenu)

 public:
  static void Describe(TypeBuilder<GameModeSelectionMenu>& t);

  std::function<void(GameMode)> OnGameModeSelected;

  void Select(GameMode mode);
  void OnPvPBtn() { Select(GameMode::PvP); }
  void OnTeamFightBtn() { Select(GameMode::TeamFight); }
  void OnSandboxBtn() { Select(GameMode::Sandbox); }
  void OnGatheringBtn() { Select(GameMode::Gathering); }
  void OnMazeBtn() { Select(GameMode::Maze); }
  void OnBattleRoyaleBtn() { Select(GameMode::BattleRoyalePvP); }
  void OnBattleRoyaleTeamsBtn() { Select(GameMode::BattleRoyaleTeams); }
  void OnCaptureFlagBtn() { Select(GameMode::CaptureFlag); }
  void OnZombieSurvivalBtn() { Select(GameMode::ZombieSurvival); }

  void Start() override;
};

}  // namespace roost
