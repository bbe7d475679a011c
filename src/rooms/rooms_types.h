#pragma once

namespace roost {

// Makes the chat and kick-out components known to scenes and templates.
void RegisterRoomsTypes();

}  // namespace roost
