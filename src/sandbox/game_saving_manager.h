#pragma once
// Saved sandbox games in the preference store: the document of each saved
// game under its title, and the list of titles under "all_game_titles",
// joined with "|||". Every write is flushed at once.

#include <string>
#include <vector>

#include "core/game_config.h"

namespace roost {

class InventoryObject;

struct GameSavingManager {
  static constexpr const char* kTitlesKey = "all_game_titles";
  static constexpr const char* kSeparator = "|||";
  static constexpr size_t kMaxTitleChars = 64;

  // Why a title cannot name a saved game (empty when it can): it must not be
  // empty, too long, hold the separator, or be a key the game keeps other
  // settings under.
  static std::string CheckTitle(const std::string& title);
  // Saves the active scene's placeable objects; false (with `error`) when
  // refused or when the store could not be written.
  static bool SaveCurrentGameWithName(const std::string& gameTitle, std::string* error = nullptr);
  static std::vector<std::string> GetSavedGamesList();
  // Empty when missing, unreadable or naming objects the catalogue lacks; a
  // console line says why.
  static SavedGameInfo GetSavedGame(const std::string& gameTitle);
  static void RemoveGame(const std::string& gameTitle);
  static void AddNewGameTitle(const std::string& title);
  static bool SaveGameInPrefs(const std::string& gameTitle, const std::string& json);
  static std::string GetPrefabNameForSave(const InventoryObject& obj);
  // The template to make for a saved object, or empty when there is none.
  static std::string ResolveSpawnPrefabName(const SavedObjectData& item);
  // The document of the active scene now.
  static SavedGameInfo Capture(const std::string& title);
  static void ClearPendingSpawn();
  // Loads the game into a new room of 10 (the menu's load button).
  static bool LoadIntoNewRoom(const std::string& gameTitle);
};

}  // namespace roost
