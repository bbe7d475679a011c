#pragma once

namespace roost {

// Makes the screens, the splash and the menu's small pieces (and the room
// screens they lead to) known to scenes by name.
void RegisterMenusTypes();

}  // namespace roost
