#pragma once

namespace roost {
// Registers the vehicles, their controls and cameras by name.
void RegisterVehiclesTypes();
}  // namespace roost
