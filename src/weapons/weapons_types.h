#pragma once

namespace roost {

// Registers the weapon, projectile, pickup and hazard types by name.
void RegisterWeaponsTypes();

}  // namespace roost
