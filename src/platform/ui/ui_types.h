#pragma once
// Registers the interface components by name so scenes and templates can
// build interfaces.

namespace roost {

void RegisterUiTypes();

}  // namespace roost
