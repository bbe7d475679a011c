#pragma once

namespace roost {

// Makes the character components known to scenes and templates by name.
void RegisterCharacterTypes();

}  // namespace roost
