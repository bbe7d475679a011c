#include "menus/quit_on_escape.h"

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/web/app_services.h"
#include "screens/base_screen.h"
#include "screens/screen_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(QuitOnEscape)

void QuitOnEscape::Update() {
  if (!context().Get<Input>().GetKeyDown(Key::Escape)) return;
  // From any other screen Escape goes back, as the screen's BACK button.
  ScreenManager* sm = ScreenManager::instance();
  BaseScreen* current = sm ? sm->currentScreen.get() : nullptr;
  if (current && current != sm->mainMenuScreen) {
    current->OnBackButtonClick();
    return;
  }
  AppServices::For(context()).Quit();
}

}  // namespace roost
