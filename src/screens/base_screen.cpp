/*
 * Supplies the default behaviour of a menu screen. Awake runs Init, Show and Hide switch the panel
 * and then call OnShow or OnHide, and going back is handed to the screen manager.
 */
#include "screens/base_screen.h"

#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "screens/screen_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(BaseScreen)

void BaseScreen::Describe(TypeBuilder<BaseScreen>& t) { DescribeScreen(t); }

void BaseScreen::Awake() { Init(); }

void BaseScreen::MoveToPreviousScreen() {
  if (ScreenManager* sm = ScreenManager::instance()) sm->HideScreen(this);
}

void BaseScreen::OnBackButtonClick() { MoveToPreviousScreen(); }

// isActive follows these two hooks, and the manager's back button relies on it, so an override has
// to call the base or set the flag itself.
void BaseScreen::OnShow() { isActive = true; }
void BaseScreen::OnHide() { isActive = false; }

void BaseScreen::Show() {
  gameObject().SetActive(true);
  transform().SetLocalPosition(vec3(0.0f));
  OnShow();
}

void BaseScreen::Hide() {
  gameObject().SetActive(false);
  OnHide();
}

}  // namespace roost
