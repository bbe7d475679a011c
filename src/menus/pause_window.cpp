/*
 * Opens and closes the match's pause window by switching its own game object on and off. The
 * window is reached through a shared instance, set on Awake and cleared on destruction, and
 * leaving the match is handed to the game controller.
 */
#include "menus/pause_window.h"

#include "match/game_controller.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(PauseWindow)

void PauseWindow::Describe(TypeBuilder<PauseWindow>& t) {
  t.Field("saveGamePanel", &PauseWindow::saveGamePanel)
      .Method("Show", &PauseWindow::Show)
      .Method("OnResumeBtn", &PauseWindow::OnResumeBtn)
      .Method("OnMenuBtn", &PauseWindow::OnMenuBtn)
      .Method("OnSaveGameBtn", &PauseWindow::OnSaveGameBtn)
      .Method("OnCloseSaveGameBtn", &PauseWindow::OnCloseSaveGameBtn);
}

PauseWindow* PauseWindow::instance() { return Instance<PauseWindow>::Get(); }

void PauseWindow::Awake() { Instance<PauseWindow>::Set(this); }
void PauseWindow::OnDestroy() { Instance<PauseWindow>::Clear(this); }

void PauseWindow::Show() { gameObject().SetActive(true); }

void PauseWindow::OnResumeBtn() {
  // The save panel is closed before the window, or the next Show would bring it back already open.
  ShowSaveGamePanel(false);
  gameObject().SetActive(false);
}

void PauseWindow::OnMenuBtn() {
  // With no game controller the press does nothing.
  if (GameController* gc = GameController::instance()) gc->GoToMainMenu();
}

void PauseWindow::ShowSaveGamePanel(bool show) {
  if (saveGamePanel) saveGamePanel->SetActive(show);
}

}  // namespace roost
