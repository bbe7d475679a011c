#pragma once
// Game creation: the mode, a map compatible with it, the number of places,
// a title, a password and the no-kills option, then the room. Offline the
// room is local and joined at once; offline the map editor opens from here.

#include <string>
#include <vector>

#include "core/identifiers.h"
#include "platform/engine/event.h"
#include "platform/engine/life.h"
#include "screens/base_screen.h"

namespace roost {

class GameModeSelectionMenu;
class InputField;
class MapItemButton;
class Random;
class Text;
class Toggle;

class GameTypeSelectScreen : public BaseScreen {
  ROOST_COMPONENT(GameTypeSelectScreen)

 public:
  static constexpr int kTitleLength = 22;
  static void Describe(TypeBuilder<GameTypeSelectScreen>& t);

  // Authored.
  int playersCount = 10;
  Text* playersCountLabel = nullptr;
  Text* modeLabel = nullptr;
  InputField* titleInput = nullptr;
  InputField* passwordInput = nullptr;
  Toggle* noKillsToggle = nullptr;
  Toggle* botsToggle = nullptr;  // bots hold the free places (on by default offline)
  Text* botLevelLabel = nullptr;
  int botLevel = 1;  // 0 easy, 1 normal, 2 hard
  GameObject* mapListContainer = nullptr;
  std::string mapButtonTemplate = "MapItemButton";
  GameModeSelectionMenu* modeMenu = nullptr;
  GameObject* mapEditorButton = nullptr;  // shown offline only
  GameObject* cameraPose = nullptr;

  int maxPlayersCount = 10;
  std::vector<Weak<MapItemButton>> mapButtons;

  void OnShow() override;
  void GameModeSelected(GameMode mode);
  void ApplyNoKillsSettingsForMode(GameMode mode);
  void ShowBotSettings(GameMode mode);
  void CreateMapsList();
  void PlusUpPlayersCount();
  void MinusUpPlayersCount();
  void OnMapEditorBtnClick();
  // Easy, normal, hard, easy again.
  void OnBotLevelBtnClick();
  static bool ModeTakesBots(GameMode mode);
  void CreateGameBtnClick();

  // The title a room gets from what was typed: its first 22 characters, or
  // "Game" and a number from 1 to 9998 when nothing was typed.
  static std::string RoomTitle(const std::string& typed, Random& random);
  static int MaxPlacesFor(GameMode mode) { return mode == GameMode::ZombieSurvival ? 5 : 10; }

  void Init() override;
  void OnDestroy() override;

 private:
  void ShowPlayersCount();
  void SelectMap(MapItemButton* button);
  std::vector<Subscription> subs_;
};

}  // namespace roost
