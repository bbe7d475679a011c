/*
 * Registers the match types first and then the room components, so one call covers both groups.
 */
#include "rooms/rooms_types.h"

#include "match/match_types.h"
#include "platform/engine/type_registry.h"
#include "rooms/chat_controller.h"
#include "rooms/kick_out_window.h"
#include "rooms/multiplayer_controller.h"

namespace roost {

void RegisterRoomsTypes() {
  RegisterMatchTypes();
  Types().Add<MultiplayerController>();
  Types().Add<ChatController>();
  Types().Add<KickOutWindow>();
  Types().Add<KickOutListRow>();
}

}  // namespace roost
