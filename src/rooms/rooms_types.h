#pragma once

namespace roost {

// Makes the rooms components (service link, chat, kick-out) known to scenes and templates.
void RegisterRoomsTypes();

}  // namespace roost
