#pragma once
// The first screen of the menu: the player's name, quick play per mode, the
// room browser, offline play, settings, the shop and the outside pages.
// Whenever it is shown it leaves the multiplayer service, so every path into
// a match starts from a clean link.

#include <string>
#include <vector>

#include "core/identifiers.h"
#include "platform/engine/event.h"
#include "screens/base_screen.h"

namespace roost {

class InputField;
class Text;

class MainMenuScreen : public BaseScreen {
  ROOST_COMPONENT(MainMenuScreen)

 public:
  static void Describe(TypeBuilder<MainMenuScreen>& t);

  InputField* playerNameInput = nullptr;
  GameObject* playerNamePlaceholder = nullptr;
  Text* versionLabel = nullptr;
  GameObject* cameraPose = nullptr;
  GameObject* title3D = nullptr;
  GameObject* characterModel = nullptr;  // the selected character on its stand
  // The outside-page buttons: hidden while their address is not set.
  GameObject* socialPageButton = nullptr;
  GameObject* socialPage2Button = nullptr;
  GameObject* storePageButton = nullptr;
  bool autoJoinGameAfterConnection = false;
  int playerNameLength = 13;

  void OnShow() override;
  void OnHide() override;

  void OnPlayerNameEndEdit(const std::string& name);
  void OnShopBtn();
  void OnSettingsBtn();
  void OnMultiplayerBtn();
  void OnTeamFightBtn();
  void OnBattleRoyaleBtn();
  void OnOfflineBtn();
  void OnFreeCoinsBtn();
  void OnSavedGamesBtn();
  void OnMapEditorBtn();
  void OnSocialPageBtn();
  void OnSocialPage2Btn();
  void OnStorePageBtn();

  void Start() override;

 private:
  void QuickPlay(GameMode mode);
  void ShowOrComingSoon(BaseScreen* screen, const std::string& feature);
  void OpenPage(const std::string& url);
  std::string StorePageUrl() const;
  std::vector<Subscription> subs_;
};

}  // namespace roost
