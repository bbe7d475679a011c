/*
 * Adds the room browser and game creation components to the type registry, which has to happen
 * before a scene or template that names one of them is loaded.
 */
#include "rooms/room_screen_types.h"

#include "platform/engine/type_registry.h"
#include "rooms/avaible_room_row_item.h"
#include "rooms/enter_password_panel.h"
#include "rooms/game_connection_screen.h"
#include "rooms/game_mode_selection_menu.h"
#include "rooms/game_type_select_screen.h"
#include "rooms/map_item_button.h"

namespace roost {

void RegisterRoomScreenTypes() {
  Types().Add<AvaibleRoomRowItem>();
  Types().Add<EnterPasswordPanel>();
  Types().Add<GameConnectionScreen>();
  Types().Add<GameModeSelectionMenu>();
  Types().Add<GameTypeSelectScreen>();
  Types().Add<MapItemButton>();
}

}  // namespace roost
