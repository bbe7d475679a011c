/*
 * Switches the match's panels on and off: the main interface, the team choice, the result tables
 * and the respawn fade. At the end of a match the current game mode picks the table to show, and
 * going on hides the tables and brings the main interface back. Panel pointers are checked before
 * use, so a map may leave some of them unset.
 */
#include "match/match_window.h"

#include "core/game_config.h"
#include "match/frags_widget.h"
#include "match/respawn_fade_panel.h"
#include "match/result_table.h"
#include "match/team_selection_panel.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(MatchWindow)

void MatchWindow::Describe(TypeBuilder<MatchWindow>& t) {
  // These strings are the names authored data refers to, so they must stay as spelled,
  // "OnContinurGame" included; renaming one here alone would cut the link.
  t.Field("mainUI", &MatchWindow::mainUI)
      .Field("teamSelectionPanel", &MatchWindow::teamSelectionPanel)
      .Field("fragsWidget", &MatchWindow::fragsWidget)
      .Field("dmFinalTable", &MatchWindow::dmFinalTable)
      .Field("teamFightFinalTable", &MatchWindow::teamFightFinalTable)
      .Field("captureFlagFinalTable", &MatchWindow::captureFlagFinalTable)
      .Field("battleRoyalePvPFinalTable", &MatchWindow::battleRoyalePvPFinalTable)
      .Field("zombieFinalTable", &MatchWindow::zombieFinalTable)
      .Field("respawnPanel", &MatchWindow::respawnPanel)
      .Method("ShowTeamJoiningPanel", &MatchWindow::ShowTeamJoiningPanel)
      .Method("HideTeamJoiningPanel", &MatchWindow::HideTeamJoiningPanel)
      .Method("OnContinurGame", &MatchWindow::OnContinurGame);
}

MatchWindow* MatchWindow::instance() { return Instance<MatchWindow>::Get(); }

// Registered in Awake, so instance() finds the window only from then until OnDestroy.
void MatchWindow::Awake() { Instance<MatchWindow>::Set(this); }

void MatchWindow::OnDestroy() { Instance<MatchWindow>::Clear(this); }

void MatchWindow::ShowMainUI(bool show) {
  if (mainUI) mainUI->SetActive(show);
}

void MatchWindow::ShowTeamJoiningPanel() {
  if (teamSelectionPanel && teamSelectionPanel->panel) teamSelectionPanel->panel->SetActive(true);
}

void MatchWindow::HideTeamJoiningPanel() {
  // Closing the team choice also brings up the main interface, whereas opening it leaves that
  // interface as it was.
  ShowMainUI(true);
  if (teamSelectionPanel && teamSelectionPanel->panel) teamSelectionPanel->panel->SetActive(false);
}

ResultTable* MatchWindow::TableOf(GameMode mode) const {
  switch (mode) {
    case GameMode::PvP: return dmFinalTable;
    case GameMode::TeamFight: return teamFightFinalTable;
    case GameMode::CaptureFlag: return captureFlagFinalTable;
    // A battle of teams names its survivors on the same table.
    case GameMode::BattleRoyalePvP:
    case GameMode::BattleRoyaleTeams: return battleRoyalePvPFinalTable;
    case GameMode::ZombieSurvival: return zombieFinalTable;
    // Other modes have no table, so callers must check for null.
    default: return nullptr;
  }
}

void MatchWindow::OnMatchFinished() {
  ShowMainUI(false);
  if (ResultTable* t = TableOf(CurrentGameMode())) t->Show();
}

void MatchWindow::OnContinurGame() {
  ShowMainUI(true);
  // Goes through the listed tables without asking for the mode, so it works even if the mode has
  // changed since the table opened.
  for (ResultTable* t : {dmFinalTable, teamFightFinalTable, captureFlagFinalTable, zombieFinalTable})
    if (t) t->Hide();
}

void MatchWindow::UpdateFragsCount() {
  if (fragsWidget) fragsWidget->UpdateFragsCount();
}

void MatchWindow::ShowRespawnWhiteScreen(bool) {
  if (respawnPanel) respawnPanel->Show();
}

}  // namespace roost
