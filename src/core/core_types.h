#pragma once

namespace roost {

// Makes the core components known to scenes and templates by name.
void RegisterCoreTypes();

}  // namespace roost
