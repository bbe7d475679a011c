#pragma once

namespace roost {

// Registers the online services' component types by name.
void RegisterServicesTypes();

}  // namespace roost
