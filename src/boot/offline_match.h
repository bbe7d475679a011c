#pragma once
// Goes straight into an offline match: a local room of the service in its
// offline mode, the mode set, and the map loaded as a joined room loads it.
// The command line's --offline uses it; the menus offer the same later.

#include <string>

#include "core/identifiers.h"

namespace roost {

class Context;

// False (with a log line) when the map has no scene.
bool StartOfflineMatch(Context& ctx, GameMode mode, MapID map);

}  // namespace roost
