#include "rooms/rooms_types.h"

#include "platform/engine/type_registry.h"
#include "rooms/chat_controller.h"
#include "rooms/kick_out_window.h"

namespace roost {

void RegisterRoomsTypes() {
  Types().Add<ChatController>();
  Types().Add<KickOutWindow>();
}

}  // namespace roost
