/*
 * Keeps track of the current menu screen and moves between screens. The way back is not a separate
 * list: every screen stores its own previousScreen, which ShowScreen writes and HideScreen
 * follows. Update turns a gamepad button into the current screen's back action. The first manager
 * to wake registers itself as the instance, and a later one only marks itself as a duplicate.
 */
#include "screens/screen_manager.h"

#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/input/gamepad.h"
#include "platform/ui/ui_system.h"
#include "screens/base_screen.h"

namespace roost {

ROOST_COMPONENT_IMPL(ScreenManager)

void ScreenManager::Describe(TypeBuilder<ScreenManager>& t) {
  t.Field("mainMenuScreen", &ScreenManager::mainMenuScreen)
      .Field("arenaSetupScreen", &ScreenManager::arenaSetupScreen)
      .Field("multiplayerConnectScreen", &ScreenManager::multiplayerConnectScreen)
      .Field("gameTypeSelectScreen", &ScreenManager::gameTypeSelectScreen)
      .Field("gameConnectionScreen", &ScreenManager::gameConnectionScreen)
      .Field("loadSavedGameScreen", &ScreenManager::loadSavedGameScreen)
      .Field("highscoresScreen", &ScreenManager::highscoresScreen)
      .Field("settingsScreen", &ScreenManager::settingsScreen)
      .Field("shopScreen", &ScreenManager::shopScreen)
      .Field("freeMoneyScreen", &ScreenManager::freeMoneyScreen)
      .Field("gamblingScreen", &ScreenManager::gamblingScreen)
      .Field("loading", &ScreenManager::loading)
      .Field("notEnoughMoneyPanel", &ScreenManager::notEnoughMoneyPanel);
}

ScreenManager* ScreenManager::instance() { return Instance<ScreenManager>::Get(); }

void ScreenManager::Awake() {
  // A duplicate stays in the scene but leaves the instance, the current screen and the navigator
  // untouched.
  if (ScreenManager* existing = instance(); existing && existing != this) {
    duplicate_ = true;
    return;
  }
  Instance<ScreenManager>::Set(this);
  // The menu opens on the main screen.
  currentScreen = mainMenuScreen;
  // A pad moves through the menu's buttons (a match turns that off in play).
  context().Get<UiSystem>().navigator().enabled = true;
}

void ScreenManager::Update() {
  // The pad's east button is the screens' back button; the main menu has no
  // screen to go back to.
  const Gamepad* pad = context().TryGet<Gamepad>();
  if (duplicate_ || !pad || !pad->GetButtonDown(PadButton::East)) return;
  BaseScreen* current = currentScreen.get();
  // The main menu is skipped, and so is a screen whose isActive is false, so a press does not go
  // back from a screen that is already hidden.
  if (current && current != mainMenuScreen && current->isActive) current->OnBackButtonClick();
}

void ScreenManager::OnDestroy() {
  // A duplicate never registered, so it must not clear the entry of the manager that did.
  if (!duplicate_) Instance<ScreenManager>::Clear(this);
}

// Going from main to settings to shop leaves shop pointing at settings and settings at main, so
// hiding shop returns to settings and hiding that returns to main.
void ScreenManager::ShowScreen(BaseScreen* screen) {
  if (!screen) return;
  BaseScreen* current = currentScreen.get();
  // Showing the current screen again only refreshes it. Without this early return the screen would
  // become its own previousScreen and the way back would be lost.
  if (current == screen) {
    screen->Show();
    return;
  }
  screen->previousScreen = current;
  // The old screen is hidden directly and not through HideScreen, which would bring up its own
  // previous screen.
  if (current) current->Hide();
  screen->Show();
  currentScreen = screen;
}

void ScreenManager::HideScreen(BaseScreen* screen) {
  if (!screen) return;
  screen->Hide();
  BaseScreen* previous = screen->previousScreen.get();
  // A screen that was never shown through ShowScreen, or whose previous screen has been destroyed,
  // falls back to the main menu.
  if (!previous) previous = mainMenuScreen;
  // When the main menu is hidden with no previous screen, the fallback is the screen itself; it
  // then stays hidden and remains current.
  if (previous && previous != screen) {
    previous->Show();
    currentScreen = previous;
  }
}

void ScreenManager::ShowLoading(bool show) {
  if (loading) loading->SetActive(show);
}

void ScreenManager::ShowNotEnoughMoneyPanel(bool show) {
  if (notEnoughMoneyPanel) notEnoughMoneyPanel->SetActive(show);
}

bool ScreenManager::IsINMainMenu() const {
  // The null test matters when no main menu is assigned: two null pointers would otherwise compare
  // equal and report the menu.
  return currentScreen.get() != nullptr && currentScreen.get() == mainMenuScreen;
}

bool ScreenManager::IsInMenuScene() { return Context::Current().scenes().activeSceneName() == "MainMenu"; }

}  // namespace roost
