#pragma once

namespace roost {

// Makes the match components known to scenes and templates by name.
void RegisterMatchTypes();

}  // namespace roost
