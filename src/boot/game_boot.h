#pragma once
// Puts a complete game together in one context: every component type known
// by name, the preference store and analytics file in the data folder, the
// back ends of the frame loop (input, interface, renderer, audio) and the
// sprite bridge between interface images and renderer textures. The game's
// main() and the tests that play whole matches both start here.

#include <string>

namespace roost {

class Context;

struct GameBootOptions {
  std::string dataDir;  // empty: the store lives in memory (tests)
  bool dev = false;     // the development flag
  // Full-screen ads between matches and on menu presses (the game's own
  // card). Off unless the application asks: tests play without them.
  bool interstitialAds = false;
};

// Registers every component type of the game (idempotent).
void RegisterAllTypes();

// Sets up `ctx` for play; call before loading the first scene.
void BootGame(Context& ctx, const GameBootOptions& options);

// Flushes and closes what BootGame opened.
void ShutdownGame(Context& ctx);

}  // namespace roost
