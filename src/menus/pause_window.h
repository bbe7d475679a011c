#pragma once
// The match's pause window: resume, back to the menu, and the save-game
// panel on request.

#include "platform/engine/component.h"

namespace roost {

class PauseWindow : public Component {
  ROOST_COMPONENT(PauseWindow)

 public:
  GameObject* saveGamePanel = nullptr;
  static void Describe(TypeBuilder<PauseWindow>& t);
  static PauseWindow* instance();

  void Show();
  void OnResumeBtn();
  void OnMenuBtn();
  void ShowSaveGamePanel(bool show);
  void OnSaveGameBtn() { ShowSaveGamePanel(true); }
  void OnCloseSaveGameBtn() { ShowSaveGamePanel(false); }

  void Awake() override;
  void OnDestroy() override;
};

}  // namespace roost
