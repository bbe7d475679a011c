#pragma once
// The game configuration of a running game: the cycle length, the saved
// sandbox game chosen for the coming match, the current mode and the rules
// that depend on the room. One per game, kept across scenes.

#include <string>
#include <string_view>
#include <vector>

#include "core/identifiers.h"
#include "platform/engine/mathf.h"
#include "platform/net/wire/value.h"

namespace roost {

// One object of a saved sandbox game.
struct SavedObjectData {
  uint8_t id = 0;          // place inside its catalogue category
  uint8_t categoryId = 0;  // the category's id
  std::string templateName;
  vec3 position{0.0f};
  vec3 eulerAngles{0.0f};
  std::string text;  // writable objects keep their text
};

struct SavedGameInfo {
  std::string gameTitle;
  std::string sceneName;
  std::vector<SavedObjectData> items;
};

struct GameConfigData {
  double levelDuration = 220.0;
  SavedGameInfo savedGame;

  GameMode gameMode() const;
  bool sandboxCompablity() const;
  bool noKills() const;
  bool IsItemPlacementAllowed() const;

  // A room property read leniently: false outside a room or when absent;
  // bools, bytes, ints, floats and doubles by their value; other values by
  // their text ("True"/"False" in any case, or an integer).
  static bool ReadBoolRoomProperty(std::string_view key);
  static bool ReadBoolValue(const wire::Value& v);

  static GameConfigData& instance();
};

// The one current mode of the game (the service link's game type): set by
// the menus before a match and from a joined room's "mode" property.
GameMode CurrentGameMode();
void SetCurrentGameMode(GameMode mode);

// The custom properties of the room the player is in, or null.
const wire::Table* CurrentRoomProperties();

struct PlayerConfigData {
  std::string SelectedSkinIndex;
  std::string HatId;
  std::string ShoesIndex;
  std::string SelectedEyesID;
  std::string SelectedSmileID;
  int ArmorIndex = 0;

  static PlayerConfigData& instance();
};

}  // namespace roost
