#pragma once
// The saved sandbox game's document: one compact JSON object naming the map,
// the title and every placeable object with its catalogue place, template,
// position and Euler angles. Reading it is strict about shape: a document
// that is truncated, has members of the wrong type or missing, carries
// trailing text or more objects than any map can hold reads as nothing, so a
// restore is all or nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_config.h"

namespace roost {

struct SavedGameDocument {
  // More than any map's object limit allows; a longer list is refused.
  static constexpr size_t kMaxObjects = 2000;
  static constexpr size_t kMaxBytes = 1 << 20;

  static std::string Write(const SavedGameInfo& game);
  // Empty (no title, no scene, no objects) with `error` set when the text is
  // not a saved game.
  static SavedGameInfo Read(std::string_view text, std::string* error = nullptr);
  // A comma right before "]" or "}" (outside strings) is dropped: older
  // documents were written with one.
  static std::string DropTrailingCommas(std::string_view text);
  // Name without "(Clone)" and spaces, trimmed.
  static std::string CleanPrefabName(std::string_view name);
};

}  // namespace roost
