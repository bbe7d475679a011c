/*
 * Passes the mode of a pressed button to the single OnGameModeSelected handler. The handler must
 * be set before Start runs, because Start reports deathmatch once and nothing repeats the report
 * later.
 */
#include "rooms/game_mode_selection_menu.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(GameModeSelectionMenu)

void GameModeSelectionMenu::Describe(TypeBuilder<GameModeSelectionMenu>& t) {
  t.Method("OnPvPBtn", &GameModeSelectionMenu::OnPvPBtn)
      .Method("OnTeamFightBtn", &GameModeSelectionMenu::OnTeamFightBtn)
      .Method("OnSandboxBtn", &GameModeSelectionMenu::OnSandboxBtn)
      .Method("OnGatheringBtn", &GameModeSelectionMenu::OnGatheringBtn)
      .Method("OnMazeBtn", &GameModeSelectionMenu::OnMazeBtn)
      .Method("OnBattleRoyaleBtn", &GameModeSelectionMenu::OnBattleRoyaleBtn)
      .Method("OnBattleRoyaleTeamsBtn", &GameModeSelectionMenu::OnBattleRoyaleTeamsBtn)
      .Method("OnCaptureFlagBtn", &GameModeSelectionMenu::OnCaptureFlagBtn)
      .Method("OnZombieSurvivalBtn", &GameModeSelectionMenu::OnZombieSurvivalBtn);
}

void GameModeSelectionMenu::Start() { Select(GameMode::PvP); }

// With no handler set the choice is dropped, since calling an empty std::function would throw.
void GameModeSelectionMenu::Select(GameMode mode) {
  if (OnGameModeSelected) OnGameModeSelected(mode);
}

}  // namespace roost
