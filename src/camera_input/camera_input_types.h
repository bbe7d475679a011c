#pragma once

namespace roost {

// Registers the controls and the player cameras by name for scenes and
// templates.
void RegisterCameraInputTypes();

}  // namespace roost
