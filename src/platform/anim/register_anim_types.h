#pragma once

namespace roost {

// Makes the animator known to scenes and templates by name.
void RegisterAnimTypes();

}  // namespace roost
