#pragma once
// Moves between the map editor, the custom map scene and the main menu,
// handing the map to open over through CustomMapSession. Both block scenes
// are offline only: custom maps never travel over the network.

#include <optional>
#include <string>

namespace roost {

class Context;

class MapEditorSceneLoader {
 public:
  static constexpr const char* EditorSceneName = "MapEditor";
  static constexpr const char* CustomSceneName = "MapCustom";
  static constexpr const char* MainMenuSceneName = "MainMenu";

  // False (and a warning) when refused.
  static bool OpenEditor(Context& ctx, const std::optional<std::string>& mapNameToLoad);
  static bool PlayCustomMap(Context& ctx, const std::string& mapName);
  static void ReturnToMainMenu(Context& ctx);
};

}  // namespace roost
