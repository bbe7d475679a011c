#pragma once
// What the players list asks of the shared directory of players (roles and
// display numbers kept on a web service). The directory registers itself for
// its game; until it does, the list shows the join-order numbers and no roles.

#include <string>
#include <vector>

#include "platform/engine/event.h"

namespace roost {

class MatchCharacter;

class PlayerDirectory {
 public:
  virtual ~PlayerDirectory() = default;
  // The role shown beside a character; false when the directory cannot
  // vouch for one (the label is then hidden).
  virtual bool TryGetRole(const MatchCharacter& character, const std::vector<MatchCharacter*>& allInRoom,
                          std::string& role) = 0;
  // Stores this device's entry.
  virtual void SaveLocalPlayerToDirectory(const std::string& nickName, int displayId) = 0;
  // Raised after every download of the directory.
  Event<> MetaUpdated;

  // The directory of the current game, or null.
  static PlayerDirectory* Current();
  // It stays registered until it unregisters itself (before it goes).
  static void Register(PlayerDirectory* directory);
  static void Unregister(PlayerDirectory* directory);
};

}  // namespace roost
