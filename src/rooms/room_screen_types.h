#pragma once

namespace roost {

// Makes the room browser and game-creation types known by name.
void RegisterRoomScreenTypes();

}  // namespace roost
