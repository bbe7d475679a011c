#pragma once
// Makes the multiplayer components known to scenes and templates by name.

namespace roost::net {
void RegisterNetTypes();
}
