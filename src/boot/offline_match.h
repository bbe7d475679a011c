#pragma once
// Goes straight into an offline match: a local room of the service in its
// offline mode, the mode set, and the map loaded as a joined room loads it.
// The command line's --offline and --online use these; the menus offer the same.

#include <string>

#include "core/identifiers.h"

namespace roost {

class Context;

// Bots of an offline match: how many (0 none) and how well they play
// (0 easy, 1 normal, 2 hard).
struct OfflineBots {
  int count = 0;
  int level = 1;
};

// False (with a log line) when the map has no scene.
bool StartOfflineMatch(Context& ctx, GameMode mode, MapID map, const OfflineBots& bots = {});

// Quick play online: connects to the relay of the game's settings, then joins
// a random room of the mode (or creates one on `map`) once in the lobby.
bool StartQuickPlay(Context& ctx, GameMode mode, MapID map);

}  // namespace roost
