/*
 * Collects the settings for a new room and hands them to the MultiplayerController when the create
 * button is pressed. The mode drives the rest: the limit on places, whether bots and no-kills can
 * be chosen, and which maps are listed. The selected map's ID is kept in the controller, so the
 * list can be rebuilt on a show or a mode change and still find the earlier choice. Init
 * subscribes to the creation failure event, which takes down the loading panel that
 * CreateGameBtnClick puts up.
 */
#include "rooms/game_type_select_screen.h"

#include <algorithm>

#include "core/data_model.h"
#include "core/game_config.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/net/network_service.h"
#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/utf8.h"
#include "rooms/game_mode_selection_menu.h"
#include "rooms/map_item_button.h"
#include "rooms/multiplayer_controller.h"
#include "screens/camera_pose.h"
#include "screens/screen_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(GameTypeSelectScreen)

void GameTypeSelectScreen::Describe(TypeBuilder<GameTypeSelectScreen>& t) {
  DescribeScreen(t);
  t.Field("playersCount", &GameTypeSelectScreen::playersCount)
      .Field("playersCountLabel", &GameTypeSelectScreen::playersCountLabel)
      .Field("modeLabel", &GameTypeSelectScreen::modeLabel)
      .Field("titleInput", &GameTypeSelectScreen::titleInput)
      .Field("passwordInput", &GameTypeSelectScreen::passwordInput)
      .Field("noKillsToggle", &GameTypeSelectScreen::noKillsToggle)
      .Field("botsToggle", &GameTypeSelectScreen::botsToggle)
      .Field("botLevelLabel", &GameTypeSelectScreen::botLevelLabel)
      .Method("OnBotLevelBtnClick", &GameTypeSelectScreen::OnBotLevelBtnClick)
      .Field("mapListContainer", &GameTypeSelectScreen::mapListContainer)
      .Field("mapButtonTemplate", &GameTypeSelectScreen::mapButtonTemplate)
      .Field("modeMenu", &GameTypeSelectScreen::modeMenu)
      .Field("mapEditorButton", &GameTypeSelectScreen::mapEditorButton)
      .Field("cameraPose", &GameTypeSelectScreen::cameraPose)
      .Method("PlusUpPlayersCount", &GameTypeSelectScreen::PlusUpPlayersCount)
      .Method("MinusUpPlayersCount", &GameTypeSelectScreen::MinusUpPlayersCount)
      .Method("OnMapEditorBtnClick", &GameTypeSelectScreen::OnMapEditorBtnClick)
      .Method("CreateGameBtnClick", &GameTypeSelectScreen::CreateGameBtnClick);
}

// The handler looks the ScreenManager up when the failure arrives instead of holding a pointer
// from now. The subscription is kept in subs_, which OnDestroy clears.
void GameTypeSelectScreen::Init() {
  ShowPlayersCount();
  if (MultiplayerController* link = MultiplayerController::instance())
    subs_.emplace_back(link->RelayCreateRoomFailed, [] {
      if (ScreenManager* sm = ScreenManager::instance()) sm->ShowLoading(false);
    });
}

void GameTypeSelectScreen::OnDestroy() { subs_.clear(); }

std::string GameTypeSelectScreen::RoomTitle(const std::string& typed, Random& random) {
  if (typed.empty()) return "Game" + std::to_string(random.Range(1, 9999));
  return std::string(utf8::Prefix(typed, kTitleLength));
}

void GameTypeSelectScreen::ShowPlayersCount() {
  if (playersCountLabel) playersCountLabel->SetText(std::to_string(playersCount));
}

// The menu holds one handler, so assigning it here replaces any earlier one and routes later
// choices to this screen. The mode itself is not reset: the screen is filled from CurrentGameMode.
void GameTypeSelectScreen::OnShow() {
  BaseScreen::OnShow();
  if (modeMenu) modeMenu->OnGameModeSelected = [this](GameMode mode) { GameModeSelected(mode); };
  const GameMode mode = CurrentGameMode();
  CreateMapsList();
  maxPlayersCount = MaxPlacesFor(mode);
  playersCount = std::min(playersCount, maxPlayersCount);
  ShowPlayersCount();
  if (modeLabel) modeLabel->SetText(Name(mode));
  if (mapEditorButton) mapEditorButton->SetActive(net::NetworkService::For(context()).session().offlineMode());
  // Each show puts the toggle back to its default, on offline and off online, whatever the player
  // chose before.
  if (botsToggle) botsToggle->SetIsOnWithoutNotify(net::NetworkService::For(context()).session().offlineMode());
  ShowBotSettings(mode);
  MoveMainCameraTo(context(), cameraPose);
}

// CreateMapsList and the create button read CurrentGameMode instead of being given the mode, so
// SetGameType has to come first.
void GameTypeSelectScreen::GameModeSelected(GameMode mode) {
  MultiplayerController::SetGameType(mode);
  maxPlayersCount = MaxPlacesFor(mode);
  // The count is only ever lowered here: 10 places become 5 for zombie survival, and going back to
  // deathmatch raises the limit to 10 but leaves the count at 5.
  playersCount = std::min(playersCount, maxPlayersCount);
  ShowPlayersCount();
  if (modeLabel) modeLabel->SetText(Name(mode));
  if (MultiplayerController* link = MultiplayerController::instance()) link->sandboxCompablity = false;
  ApplyNoKillsSettingsForMode(mode);
  ShowBotSettings(mode);
  CreateMapsList();
}

bool GameTypeSelectScreen::ModeTakesBots(GameMode mode) {
  return mode == GameMode::PvP || mode == GameMode::TeamFight || mode == GameMode::CaptureFlag ||
         mode == GameMode::BattleRoyalePvP || mode == GameMode::BattleRoyaleTeams;
}

void GameTypeSelectScreen::ShowBotSettings(GameMode mode) {
  const bool shown = ModeTakesBots(mode);
  if (botsToggle) botsToggle->gameObject().SetActive(shown);
  if (botLevelLabel) {
    // The label sits on the level button: the whole button goes, or an
    // empty one stays behind in modes without bots.
    Transform* button = botLevelLabel->transform().parent();
    (button ? button->gameObject() : botLevelLabel->gameObject()).SetActive(shown);
    static const char* kLevels[] = {"EASY", "NORMAL", "HARD"};
    // The clamp keeps the index inside the three names, so the default level 1 shows NORMAL and a
    // stray 7 would show HARD.
    botLevelLabel->SetText(kLevels[std::clamp(botLevel, 0, 2)]);
  }
}

void GameTypeSelectScreen::OnBotLevelBtnClick() {
  // Clamping before the step brings a stray level back into the cycle: 1 gives 2, while 2 or
  // anything above it gives 0.
  botLevel = (std::clamp(botLevel, 0, 2) + 1) % 3;
  ShowBotSettings(CurrentGameMode());
}

// The maze is always played without kills, so its toggle is hidden and the rule set directly.
// Other modes start with the option off, and the toggle is reset without notifying its listeners.
void GameTypeSelectScreen::ApplyNoKillsSettingsForMode(GameMode mode) {
  const bool maze = mode == GameMode::Maze;
  if (MultiplayerController* link = MultiplayerController::instance()) link->noKills = maze;
  if (noKillsToggle) {
    noKillsToggle->gameObject().SetActive(!maze);
    if (!maze) noKillsToggle->SetIsOnWithoutNotify(false);
  }
}

// Rebuilds the buttons for the current mode and ends with one of them selected, if there are any.
// The list is cleared before the early return, so without a data model or controller it is left
// empty and CreateGameBtnClick refuses to create a room.
void GameTypeSelectScreen::CreateMapsList() {
  for (Weak<MapItemButton>& b : mapButtons)
    if (MapItemButton* button = b.get()) {
      // Hidden at once, so the old button does not show beside the new ones until it is destroyed.
      button->gameObject().SetActive(false);
      context().Destroy(&button->gameObject());
    }
  mapButtons.clear();
  const DataModel* dm = DataModel::instance();
  MultiplayerController* link = MultiplayerController::instance();
  if (!dm || !link) return;
  const GameMode mode = CurrentGameMode();
  // These point into the data model's own vectors and are used only within this call. A map
  // qualifies through either test, and the ordinary maps come before the zombie maps, which
  // decides the fallback selection below.
  std::vector<const Map*> maps;
  for (const std::vector<Map>* list : {&dm->Maps, &dm->ZombieMaps})
    for (const Map& m : *list)
      if (m.IsCompatibleWith(mode) || std::find(m.compModes.begin(), m.compModes.end(), mode) != m.compModes.end())
        maps.push_back(&m);

  MapItemButton* selected = nullptr;
  for (const Map* m : maps) {
    Transform* parent = mapListContainer ? &mapListContainer->transform() : nullptr;
    GameObject* g = context().Instantiate(mapButtonTemplate, vec3(0.0f), mathf::kIdentity, parent);
    // A template that cannot be built or has no MapItemButton would fail for the remaining maps
    // too, so the loop stops and keeps what it has.
    if (!g) break;
    g->transform().SetLocalScale(vec3(1.0f));
    MapItemButton* item = g->GetComponent<MapItemButton>();
    if (!item) {
      context().DestroyImmediate(g);
      break;
    }
    item->Fill(*m);
    item->SetSelected(false);
    // The handler holds the button weakly, and SelectMap ignores the null it gets once the button
    // is gone.
    if (item->button) item->button->onClick.Add([this, w = Weak<MapItemButton>(item)] { SelectMap(w.get()); });
    mapButtons.emplace_back(item);
    if (!selected && m->mapID == link->selectedMapID) selected = item;
  }
  // When the earlier map does not suit the new mode, the first listed one takes its place, and
  // SelectMap writes its ID to the controller so that the stored choice matches the marker.
  if (!selected && !mapButtons.empty()) selected = mapButtons.front().get();
  if (selected) SelectMap(selected);
}

// Clearing every marker before setting one keeps a single map marked, even when the same button is
// clicked twice.
void GameTypeSelectScreen::SelectMap(MapItemButton* button) {
  if (!button) return;
  for (Weak<MapItemButton>& b : mapButtons)
    if (b) b->SetSelected(false);
  button->SetSelected(true);
  if (MultiplayerController* link = MultiplayerController::instance()) link->selectedMapID = button->mapID;
}

void GameTypeSelectScreen::PlusUpPlayersCount() {
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires. At 10 of 10 a further click gives 11 and is clamped back to 10.
  playersCount = std::clamp(playersCount + 1, 1, std::max(maxPlayersCount, 1));
  ShowPlayersCount();
}

void GameTypeSelectScreen::MinusUpPlayersCount() {
  playersCount = std::clamp(playersCount - 1, 1, std::max(maxPlayersCount, 1));
  ShowPlayersCount();
}

void GameTypeSelectScreen::OnMapEditorBtnClick() {
  // Checked again at the click, so the editor stays offline only even if the button is still
  // visible.
  if (!net::NetworkService::For(context()).session().offlineMode()) return;
  if (context().scenes().Exists("MapEditor")) {
    context().scenes().LoadScene("MapEditor");
    return;
  }
  context().log().Info("The map editor is coming soon");
}

void GameTypeSelectScreen::CreateGameBtnClick() {
  ScreenManager* sm = ScreenManager::instance();
  MultiplayerController* link = MultiplayerController::instance();
  if (!link) return;
  // With no map to play on, no room is requested and the loading panel is taken down.
  if (mapButtons.empty()) {
    if (sm) sm->ShowLoading(false);
    return;
  }
  if (sm) sm->ShowLoading(true);
  const std::string title = RoomTitle(titleInput ? titleInput->text : std::string(), context().random());
  const GameMode mode = CurrentGameMode();
  // The maze rule is applied again here, because it must hold whatever state the hidden toggle was
  // left in.
  link->noKills = mode == GameMode::Maze || (noKillsToggle && noKillsToggle->isOn);
  // The mode is tested as well as the toggle: in a mode without bots the toggle is hidden but may
  // still be on.
  link->botsEnabled = ModeTakesBots(mode) && botsToggle && botsToggle->isOn;
  link->botLevel = std::clamp(botLevel, 0, 2);
  link->botCount = 0;
  link->CreateRoom(title, static_cast<uint8_t>(playersCount), passwordInput ? passwordInput->text : std::string());
}

}  // namespace roost
