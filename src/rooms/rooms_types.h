#pragma once

namespace roost {

// Makes the rooms components known to scenes and templates by name.
void RegisterRoomsTypes();

}  // namespace roost
