#pragma once
// Registers the zombie survival types (the wave manager, the bots).

namespace roost {
void RegisterZombieTypes();
}
