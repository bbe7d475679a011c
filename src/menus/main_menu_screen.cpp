/*
 * Drives the main menu: the player's name, the other screens, the outside pages and the ways into
 * a match. Start fills the fields and subscribes to the connection events, while OnShow and OnHide
 * set up and release the menu's view. Quick play spans two steps: a button prepares mode and map
 * and connects, and the lobby event then joins a game. That event acts only while the screen is
 * active and autoJoinGameAfterConnection is set.
 */
#include "menus/main_menu_screen.h"

#include "core/ad_pacing.h"
#include "core/data_model.h"
#include "core/game_config.h"
#include "core/game_settings.h"
#include "core/prefs.h"
#include "core/storage.h"
#include "menus/game_message_logger.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/net/network_service.h"
#include "platform/render/camera.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8.h"
#include "platform/web/app_services.h"
#include "rooms/multiplayer_controller.h"
#include "screens/camera_pose.h"
#include "screens/screen_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(MainMenuScreen)

void MainMenuScreen::Describe(TypeBuilder<MainMenuScreen>& t) {
  DescribeScreen(t);
  t.Field("playerNameInput", &MainMenuScreen::playerNameInput)
      .Field("playerNamePlaceholder", &MainMenuScreen::playerNamePlaceholder)
      .Field("versionLabel", &MainMenuScreen::versionLabel)
      .Field("cameraPose", &MainMenuScreen::cameraPose)
      .Field("title3D", &MainMenuScreen::title3D)
      .Field("characterModel", &MainMenuScreen::characterModel)
      .Field("playerNameLength", &MainMenuScreen::playerNameLength)
      .Field("socialPageButton", &MainMenuScreen::socialPageButton)
      .Field("socialPage2Button", &MainMenuScreen::socialPage2Button)
      .Field("storePageButton", &MainMenuScreen::storePageButton)
      .Method("OnShopBtn", &MainMenuScreen::OnShopBtn)
      .Method("OnSettingsBtn", &MainMenuScreen::OnSettingsBtn)
      .Method("OnMultiplayerBtn", &MainMenuScreen::OnMultiplayerBtn)
      .Method("OnTeamFightBtn", &MainMenuScreen::OnTeamFightBtn)
      .Method("OnBattleRoyaleBtn", &MainMenuScreen::OnBattleRoyaleBtn)
      .Method("OnOfflineBtn", &MainMenuScreen::OnOfflineBtn)
      .Method("OnFreeCoinsBtn", &MainMenuScreen::OnFreeCoinsBtn)
      .Method("OnSavedGamesBtn", &MainMenuScreen::OnSavedGamesBtn)
      .Method("OnMapEditorBtn", &MainMenuScreen::OnMapEditorBtn)
      .Method("OnSocialPageBtn", &MainMenuScreen::OnSocialPageBtn)
      .Method("OnSocialPage2Btn", &MainMenuScreen::OnSocialPage2Btn)
      .Method("OnStorePageBtn", &MainMenuScreen::OnStorePageBtn);
}

namespace {
net::NetSession& Session(Context& ctx) { return net::NetworkService::For(ctx).session(); }
}  // namespace

// Every other component of the scene is awake by now: the camera is known
// and the managers are in place.
void MainMenuScreen::Start() {
  if (versionLabel) versionLabel->SetText("v" + AppServices::For(context()).applicationVersion());
  MoveMainCameraTo(context(), cameraPose);
  // A button without an address would do nothing.
  const GameSettings& cfg = context().Get<GameSettings>();
  // The store button is judged by StorePageUrl, the same choice OnStorePageBtn opens, so a visible
  // button has an address for this platform.
  for (auto [button, url] :
       {std::pair{socialPageButton, cfg.socialPageUrl}, std::pair{socialPage2Button, cfg.socialPage2Url},
        std::pair{storePageButton, StorePageUrl()}})
    if (button) button->SetActive(!url.empty());
  std::string name = Prefs().GetString(prefkey::PlayerName);
  if (name != "Player") {
    // The limit counts characters, not bytes: with a limit of 5, "Zoë12" is kept although it takes
    // 6 bytes in UTF-8. A longer name is shortened and stored back, so the saved name keeps to the
    // limit as well.
    if (utf8::CountChars(name) > static_cast<size_t>(playerNameLength)) {
      name = std::string(utf8::Prefix(name, playerNameLength));
      StorageController::SetPlayerName(name);
    }
    if (playerNameInput && !name.empty()) {
      playerNameInput->SetTextWithoutNotify(name);
      if (playerNamePlaceholder) playerNamePlaceholder->SetActive(false);
    }
  }
  if (playerNameInput) {
    // The field is filled before the subscription below and without a notification, so this text
    // isn't handled as an edit by the player.
    playerNameInput->SetTextWithoutNotify(StorageController::PlayerName());
    subs_.emplace_back(playerNameInput->onEndEdit, [this](const std::string& s) { OnPlayerNameEndEdit(s); });
  }
  OnShow();
  MultiplayerController::Events& ev = MultiplayerController::events();
  subs_.emplace_back(ev.JoinedToLobby, [this] {
    // Reaching the lobby alone isn't enough to join. QuickPlay sets the flag before it connects,
    // and OnOfflineBtn clears it so that its own connection leaves the player to choose a game.
    if (!isActive || !autoJoinGameAfterConnection) return;
    if (MultiplayerController* link = MultiplayerController::instance()) link->JoinRandomGame();
  });
  // This event belongs to the controller object rather than to the shared events, so it can only
  // be subscribed to if the controller exists by now. It takes down the loading cover that
  // QuickPlay puts up.
  if (MultiplayerController* link = MultiplayerController::instance())
    subs_.emplace_back(link->ConnectionFailed, [] {
      if (ScreenManager* sm = ScreenManager::instance()) sm->ShowLoading(false);
    });
}

// Start calls this as well, so the first showing goes through the same steps as a return to the
// menu.
void MainMenuScreen::OnShow() {
  BaseScreen::OnShow();
  if (characterModel) characterModel->SetActive(true);
  MoveMainCameraTo(context(), cameraPose);
  if (title3D) title3D->SetActive(true);
  // Showing the menu ends a relay link, so the match buttons have to set up the connection they
  // need themselves.
  if (MultiplayerController* link = MultiplayerController::instance()) link->DisconnectToRelay();
}

void MainMenuScreen::OnHide() {
  BaseScreen::OnHide();
  // Releases the camera from its parent so the next screen can place it; OnShow moves it back to
  // the menu's pose. The character model is left as it is, unlike the title.
  if (Camera* cam = Camera::main(context())) cam->transform().SetParent(nullptr, true);
  if (title3D) title3D->SetActive(false);
}

void MainMenuScreen::OnPlayerNameEndEdit(const std::string& name) {
  // An emptied field doesn't erase the saved name.
  if (name.empty()) return;
  const std::string cut(utf8::Prefix(name, playerNameLength));
  StorageController::SetPlayerName(cut);
  // The field is rewritten only if the name was cut, and without a notification, so this handler
  // isn't set off again.
  if (playerNameInput && cut != name) playerNameInput->SetTextWithoutNotify(cut);
}

// ---- screens ------------------------------------------------------------------

void MainMenuScreen::ShowOrComingSoon(BaseScreen* screen, const std::string& feature) {
  ScreenManager* sm = ScreenManager::instance();
  // Both the manager and the screen must exist. The ad pacing call comes only on this path, so a
  // button that merely shows the message doesn't trigger it.
  if (sm && screen) {
    AdPacing::Current().ShowAdsOnMenuBtnsClick();
    sm->ShowScreen(screen);
    return;
  }
  GameMessageLogger::Log(feature + ": coming soon");
}

void MainMenuScreen::OnShopBtn() {
  ScreenManager* sm = ScreenManager::instance();
  // A missing manager is passed on as a null screen and so ends in the "coming soon" message; the
  // three buttons below do the same.
  ShowOrComingSoon(sm ? sm->shopScreen : nullptr, "Shop");
}

void MainMenuScreen::OnSettingsBtn() {
  ScreenManager* sm = ScreenManager::instance();
  ShowOrComingSoon(sm ? sm->settingsScreen : nullptr, "Settings");
}

void MainMenuScreen::OnFreeCoinsBtn() {
  ScreenManager* sm = ScreenManager::instance();
  ShowOrComingSoon(sm ? sm->freeMoneyScreen : nullptr, "Free coins");
}

void MainMenuScreen::OnSavedGamesBtn() {
  ScreenManager* sm = ScreenManager::instance();
  ShowOrComingSoon(sm ? sm->loadSavedGameScreen : nullptr, "Saved games");
}

void MainMenuScreen::OnMapEditorBtn() {
  if (context().scenes().Exists("MapEditor")) {
    MultiplayerController* link = MultiplayerController::instance();
    // The relay link is dropped before offline mode goes on, the same order as in OnOfflineBtn.
    // Unlike there, a missing controller doesn't stop the editor from opening.
    if (link) link->DisconnectToRelay();
    Session(context()).SetOfflineMode(true);
    context().scenes().LoadScene("MapEditor");
    return;
  }
  GameMessageLogger::Log("Map editor: coming soon");
}

// ---- into a match ---------------------------------------------------------------

void MainMenuScreen::OnMultiplayerBtn() {
  MultiplayerController* link = MultiplayerController::instance();
  ScreenManager* sm = ScreenManager::instance();
  if (!link || !sm) return;
  // Clears the offline mode that OnOfflineBtn or OnMapEditorBtn may have left on. No connection is
  // started here; this button only picks mode and map and shows the connection screen.
  Session(context()).SetOfflineMode(false);
  MultiplayerController::SetGameType(GameMode::Sandbox);
  // Without a data model the map selected earlier stays in place.
  if (const DataModel* dm = DataModel::instance()) link->selectedMapID = dm->GetRandomMap(GameMode::Sandbox);
  sm->ShowScreen(sm->gameConnectionScreen);
}

// Starts a match without further choices. The call returns after asking for the connection; the
// lobby handler from Start joins a random game later, or the failure handler hides the loading
// cover.
void MainMenuScreen::QuickPlay(GameMode mode) {
  MultiplayerController* link = MultiplayerController::instance();
  if (!link) return;
  Session(context()).SetOfflineMode(false);
  autoJoinGameAfterConnection = true;
  if (ScreenManager* sm = ScreenManager::instance()) sm->ShowLoading(true);
  MultiplayerController::SetGameType(mode);
  if (const DataModel* dm = DataModel::instance()) link->selectedMapID = dm->GetMapForMode(mode);
  // Comes last because the lobby handler may join as soon as the link is up, and by then the flag,
  // the mode and the map must be set.
  link->ConnectToRelay();
}

void MainMenuScreen::OnTeamFightBtn() { QuickPlay(GameMode::TeamFight); }
void MainMenuScreen::OnBattleRoyaleBtn() { QuickPlay(GameMode::BattleRoyalePvP); }

void MainMenuScreen::OnOfflineBtn() {
  MultiplayerController* link = MultiplayerController::instance();
  ScreenManager* sm = ScreenManager::instance();
  if (!link || !sm) return;
  // Cleared before any connecting below, since a flag left from an earlier quick play would make
  // the lobby handler join a random game.
  autoJoinGameAfterConnection = false;
  link->DisconnectToRelay();
  // Goes before the link check, so that the connection made there is opened in offline mode.
  Session(context()).SetOfflineMode(true);
  // Back from an offline match the mode is still on but the menu has let go
  // of the local room service: without a link again, CREATE does nothing.
  if (!Session(context()).connectedOrConnecting()) link->ConnectToRelay();
  MultiplayerController::SetGameType(GameMode::Sandbox);
  if (const DataModel* dm = DataModel::instance()) link->selectedMapID = dm->GetMapForMode(GameMode::Sandbox);
  sm->ShowScreen(sm->gameTypeSelectScreen);
}

// ---- outside pages ----------------------------------------------------------------

void MainMenuScreen::OpenPage(const std::string& url) {
  // An empty address is ignored, so a page button does nothing harmful even if it is pressed
  // without one.
  if (!url.empty()) AppServices::For(context()).OpenURL(url);
}

void MainMenuScreen::OnSocialPageBtn() { OpenPage(context().Get<GameSettings>().socialPageUrl); }
void MainMenuScreen::OnSocialPage2Btn() { OpenPage(context().Get<GameSettings>().socialPage2Url); }

std::string MainMenuScreen::StorePageUrl() const {
  const GameSettings& s = context().Get<GameSettings>();
  const std::string platform = AppServices::For(context()).platform();
  // "iOS" and "Mac OS X" get the iOS address and every other platform string the Android one, so
  // "Windows" would open the Android page.
  return platform == "iOS" || platform == "Mac OS X" ? s.gameUrlIOS : s.gameUrlAndroid;
}

void MainMenuScreen::OnStorePageBtn() { OpenPage(StorePageUrl()); }

}  // namespace roost
