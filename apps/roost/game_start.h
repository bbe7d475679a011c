#pragma once
// The game's start-up as the command line asks for it, shared by main() and
// the test that runs the whole start-up under the sanitizers.

#include "app_options.h"

namespace roost {

class Context;

// Boots the game into `ctx`, instantiates the managers kept across scenes and
// loads the start scene (or goes straight into the --offline / --online
// match). False, with a log line, when the game cannot start.
bool StartGame(Context& ctx, const AppOptions& options);

}  // namespace roost
