#pragma once
// Makes the navigation components known to scenes and templates by name.

namespace roost {
void RegisterNavTypes();
}
