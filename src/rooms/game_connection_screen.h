#pragma once
// The room browser: connects to the service, lists the lobby's rooms page by
// page, joins a clicked room (through the password panel when it is locked),
// and leads to game creation and saved games. The sandbox-compatibility
// toggle chooses which combat rooms quick play may join.

#include <string>
#include <vector>

#include "platform/engine/event.h"
#include "platform/engine/life.h"
#include "platform/net/wire/message.h"
#include "screens/base_screen.h"

namespace roost {

class AvaibleRoomRowItem;
class EnterPasswordPanel;
class InputField;
class Text;
class Toggle;

class GameConnectionScreen : public BaseScreen {
  ROOST_COMPONENT(GameConnectionScreen)

 public:
  static void Describe(TypeBuilder<GameConnectionScreen>& t);
  static GameConnectionScreen* instance();

  // Authored.
  int listLength = 17;
  Text* logLabel = nullptr;
  GameObject* roomListContainer = nullptr;
  std::string rowTemplate = "AvaibleRoomRow";
  Text* pageLabel = nullptr;
  Text* pageCountLabel = nullptr;
  Toggle* sandboxCompablityToggle = nullptr;
  GameObject* loadingPanel = nullptr;
  GameObject* failToJoinWindow = nullptr;
  GameObject* creationFailedPanel = nullptr;
  GameObject* newGamePanelDeathmatch = nullptr;
  GameObject* newGamePanelTeamFight = nullptr;
  InputField* deathmatchNameInput = nullptr;
  InputField* teamFightNameInput = nullptr;
  EnterPasswordPanel* passwordPanel = nullptr;
  GameObject* cameraPose = nullptr;

  // State.
  std::vector<Weak<AvaibleRoomRowItem>> rows;
  int pageIndex = 0;
  bool roomListInitialized = false;
  double prevUpdTime = -1.0;

  void OnShow() override;
  void OnBackButtonClick() override;

  void ShowAvaiableRooms();
  void OnRoomListUpdate();
  void PagingNextBtn(int sign);
  void OnAvaiableRoomRowClick(const wire::RoomInfo& room);
  static bool ReadSandboxCompablity(const wire::RoomInfo& room);
  void OnSandboxCompablityToggle(bool value);
  void RefreshSandboxCompablityToggle();
  void OnJoinRandomBtn();
  void OnCreateNewGameBtn();
  void OnLoadSavedGameBtn();
  void CreateNewGame();
  void SetNewGamePlayerTeamID_A();
  void SetNewGamePlayerTeamID_B();
  void CancelNewGameCreation();
  void OnNewGameCreationFailed();
  void OnCancelConnectingBtn();
  void PrintLog(const std::string& log);
  void ShowLoadingPanel(bool show);

  // Rooms currently listed (this page), for tests and bots.
  std::vector<AvaibleRoomRowItem*> shownRows() const;

  void Init() override;
  void OnDestroy() override;

 private:
  void PagingNext() { PagingNextBtn(1); }
  void PagingPrevious() { PagingNextBtn(-1); }
  void DestroyRows();
  void OnJoinFailed();
  void OnConnectionFailed();
  Sequence ShowForOneSecond(Weak<GameObject> window);
  std::vector<Subscription> subs_;
};

}  // namespace roost
