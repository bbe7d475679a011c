#pragma once
// The menu's screen stack: one screen is current; showing another remembers
// the current one as its previous screen, and hiding a screen brings its
// previous one back. Also switches the global loading indicator and the
// not-enough-money panel. One per menu scene; the first one wins.

#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class BaseScreen;

class ScreenManager : public Component {
  ROOST_COMPONENT(ScreenManager)

 public:
  static void Describe(TypeBuilder<ScreenManager>& t);
  static ScreenManager* instance();

  // Authored.
  BaseScreen* mainMenuScreen = nullptr;
  BaseScreen* arenaSetupScreen = nullptr;
  BaseScreen* multiplayerConnectScreen = nullptr;
  BaseScreen* gameTypeSelectScreen = nullptr;
  BaseScreen* gameConnectionScreen = nullptr;
  BaseScreen* loadSavedGameScreen = nullptr;
  BaseScreen* highscoresScreen = nullptr;
  BaseScreen* settingsScreen = nullptr;
  BaseScreen* shopScreen = nullptr;
  BaseScreen* freeMoneyScreen = nullptr;
  BaseScreen* gamblingScreen = nullptr;
  GameObject* loading = nullptr;
  GameObject* notEnoughMoneyPanel = nullptr;

  Weak<BaseScreen> currentScreen;

  void ShowScreen(BaseScreen* screen);
  void HideScreen(BaseScreen* screen);
  void ShowLoading(bool show);
  void ShowNotEnoughMoneyPanel(bool show);
  bool IsINMainMenu() const;
  static bool IsInMenuScene();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool duplicate_ = false;
};

}  // namespace roost
