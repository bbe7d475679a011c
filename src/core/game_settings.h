#pragma once
// Settings of a run that are not player preferences: the development flag,
// outside addresses and service identifiers. The application fills them from
// its command line; they default to a release build's values.

#include <string>

namespace roost {

struct GameSettings {
  // Adds coins at every start, shows full rooms and the frame-rate logger:
  // never on by accident, only with --dev.
  bool isDevelopmentBuild = false;
  std::string leaderboardId = "roost_experience";
  std::string gameUrlAndroid = "https://play.google.com/store/apps/details?id=games.roost";
  std::string gameUrlIOS = "https://apps.apple.com/app/roost";
  // The main menu's outside pages.
  std::string socialPageUrl = "https://www.youtube.com/@roostgame";
  std::string socialPage2Url = "https://discord.gg/roostgame";
  // The room relay online play goes through.
  std::string relayHost = "127.0.0.1";
  int relayPort = 5055;
  // Online services. Empty addresses mean the game asks nothing of them.
  std::string appIdentifier = "games.roost";  // this game's id in the remote configuration
  std::string configsUrl;                     // the remote configuration document
  std::string playerMetaUrl;                  // base address of the player directory service
  std::string playerMetaApiKey;               // its public key; never written to the log
};

}  // namespace roost
