#pragma once
// Makes the physics components known to scenes and templates by name.

namespace roost {
void RegisterPhysicsTypes();
}
