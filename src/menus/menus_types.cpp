/*
 * Puts the menu's component types into the type registry with a single call. It runs the
 * registration of the rooms and the room screens first, then adds the screen base, the screen
 * manager and the menu's own components. A component added to the menu needs its own Add line
 * here.
 */
#include "menus/menus_types.h"

#include "menus/delay_scene_load.h"
#include "menus/frame_rate_display.h"
#include "menus/game_message_logger.h"
#include "menus/interface_scaler.h"
#include "menus/loading_scene.h"
#include "menus/log_display.h"
#include "menus/main_menu_screen.h"
#include "menus/pause_window.h"
#include "menus/player_level_widget.h"
#include "menus/quit_on_escape.h"
#include "menus/settings_screen.h"
#include "menus/zone_model_rotate.h"
#include "platform/engine/type_registry.h"
#include "rooms/room_screen_types.h"
#include "rooms/rooms_types.h"
#include "screens/base_screen.h"
#include "screens/screen_manager.h"

namespace roost {

// BaseScreen and ScreenManager are added here too, so the two room functions above rely on this
// one for them.
void RegisterMenusTypes() {
  RegisterRoomsTypes();
  RegisterRoomScreenTypes();
  Types().Add<BaseScreen>();
  Types().Add<ScreenManager>();
  Types().Add<DelaySceneLoad>();
  Types().Add<FrameRateDisplay>();
  Types().Add<GameMessageLogger>();
  Types().Add<InterfaceScaler>();
  Types().Add<LoadingScene>();
  Types().Add<LogDisplay>();
  Types().Add<MainMenuScreen>();
  Types().Add<PauseWindow>();
  Types().Add<PlayerLevelWidget>();
  Types().Add<QuitOnEscape>();
  Types().Add<SettingsScreen>();
  Types().Add<ZoneModelRotate>();
}

}  // namespace roost
