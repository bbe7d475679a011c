#pragma once

namespace roost {

// Registers the game window and the interface scaler (and the controls
// they host) by name.
void RegisterHudTypes();

}  // namespace roost
