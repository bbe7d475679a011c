/*
 * Runs the room browser: it connects to the relay, lists rooms in pages and starts joins and room
 * creation through MultiplayerController. Init subscribes to the controller's events, and OnShow
 * connects and draws the list. Each redraw reads the room list from the network session afresh and
 * replaces the rows, so no room list is kept here between redraws. Row clicks come back through
 * OnAvaiableRoomRowClick, which joins directly or hands the room to the password panel. The
 * loading panel goes up before a request and comes down in the handlers of its outcome.
 */
#include "rooms/game_connection_screen.h"

#include "core/game_config.h"
#include "core/game_settings.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/type_registry.h"
#include "platform/net/network_service.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "rooms/avaible_room_row_item.h"
#include "rooms/enter_password_panel.h"
#include "rooms/multiplayer_controller.h"
#include "rooms/room_listing.h"
#include "screens/camera_pose.h"
#include "screens/screen_manager.h"

namespace roost {

ROOST_COMPONENT_IMPL(GameConnectionScreen)

namespace {
// Later room-list updates redraw at most this often, so rows do not jump
// under the player's finger.
constexpr double kRelistSeconds = 7.3;
}  // namespace

void GameConnectionScreen::Describe(TypeBuilder<GameConnectionScreen>& t) {
  DescribeScreen(t);
  t.Field("listLength", &GameConnectionScreen::listLength)
      .Field("logLabel", &GameConnectionScreen::logLabel)
      .Field("roomListContainer", &GameConnectionScreen::roomListContainer)
      .Field("rowTemplate", &GameConnectionScreen::rowTemplate)
      .Field("pageLabel", &GameConnectionScreen::pageLabel)
      .Field("pageCountLabel", &GameConnectionScreen::pageCountLabel)
      .Field("sandboxCompablityToggle", &GameConnectionScreen::sandboxCompablityToggle)
      .Field("loadingPanel", &GameConnectionScreen::loadingPanel)
      .Field("failToJoinWindow", &GameConnectionScreen::failToJoinWindow)
      .Field("creationFailedPanel", &GameConnectionScreen::creationFailedPanel)
      .Field("newGamePanelDeathmatch", &GameConnectionScreen::newGamePanelDeathmatch)
      .Field("newGamePanelTeamFight", &GameConnectionScreen::newGamePanelTeamFight)
      .Field("deathmatchNameInput", &GameConnectionScreen::deathmatchNameInput)
      .Field("teamFightNameInput", &GameConnectionScreen::teamFightNameInput)
      .Field("passwordPanel", &GameConnectionScreen::passwordPanel)
      .Field("cameraPose", &GameConnectionScreen::cameraPose)
      .Method("PagingNext", &GameConnectionScreen::PagingNext)
      .Method("PagingPrevious", &GameConnectionScreen::PagingPrevious)
      .Method("OnJoinRandomBtn", &GameConnectionScreen::OnJoinRandomBtn)
      .Method("OnCreateNewGameBtn", &GameConnectionScreen::OnCreateNewGameBtn)
      .Method("OnLoadSavedGameBtn", &GameConnectionScreen::OnLoadSavedGameBtn)
      .Method("CreateNewGame", &GameConnectionScreen::CreateNewGame)
      .Method("SetNewGamePlayerTeamID_A", &GameConnectionScreen::SetNewGamePlayerTeamID_A)
      .Method("SetNewGamePlayerTeamID_B", &GameConnectionScreen::SetNewGamePlayerTeamID_B)
      .Method("CancelNewGameCreation", &GameConnectionScreen::CancelNewGameCreation)
      .Method("OnNewGameCreationFailed", &GameConnectionScreen::OnNewGameCreationFailed)
      .Method("OnCancelConnectingBtn", &GameConnectionScreen::OnCancelConnectingBtn);
}

GameConnectionScreen* GameConnectionScreen::instance() { return Instance<GameConnectionScreen>::Get(); }

void GameConnectionScreen::Init() {
  Instance<GameConnectionScreen>::Set(this);
  if (sandboxCompablityToggle)
    subs_.emplace_back(sandboxCompablityToggle->onValueChanged, [this](bool on) { OnSandboxCompablityToggle(on); });
  MultiplayerController::Events& ev = MultiplayerController::events();
  // The subscriptions are kept in subs_ because their handlers capture this screen; OnDestroy
  // drops them before the screen goes.
  subs_.emplace_back(ev.ConnectionLog, [this](const std::string& line) { PrintLog(line); });
  subs_.emplace_back(ev.JoinedToLobby, [this] {
    // Joining the lobby while another screen is shown leaves this panel alone; OnShow sets it
    // again anyway.
    if (isActive) ShowLoadingPanel(false);
  });
  if (MultiplayerController* link = MultiplayerController::instance()) {
    subs_.emplace_back(link->RoomListUpdated, [this] { OnRoomListUpdate(); });
    subs_.emplace_back(link->RelayJoinRoomFailed, [this] { OnJoinFailed(); });
    subs_.emplace_back(link->ConnectionFailed, [this] { OnConnectionFailed(); });
    // Shows the latest line at once, since lines logged before the subscription above did not
    // reach the label.
    PrintLog(link->lastLogLine());
  }
}

void GameConnectionScreen::OnDestroy() {
  subs_.clear();
  Instance<GameConnectionScreen>::Clear(this);
}

// ---- showing --------------------------------------------------------------

void GameConnectionScreen::OnShow() {
  BaseScreen::OnShow();
  // The panel goes up before connecting. The other way round, a lobby event raised inside
  // ConnectToRelay would come first and the panel would then stay up.
  ShowLoadingPanel(true);
  RefreshSandboxCompablityToggle();
  if (MultiplayerController* link = MultiplayerController::instance()) link->ConnectToRelay();
  MoveMainCameraTo(context(), cameraPose);
  DestroyRows();
  ShowAvaiableRooms();
}

// Leaving this way does not itself disconnect from the relay, unlike OnCancelConnectingBtn.
void GameConnectionScreen::OnBackButtonClick() {
  MoveToPreviousScreen();
  ShowLoadingPanel(false);
}

void GameConnectionScreen::ShowLoadingPanel(bool show) {
  if (loadingPanel) loadingPanel->SetActive(show);
}

void GameConnectionScreen::PrintLog(const std::string& log) {
  if (logLabel) logLabel->SetText(log);
}

// ---- the list ---------------------------------------------------------------

void GameConnectionScreen::OnRoomListUpdate() {
  // Unscaled time keeps the redraw interval in real seconds even when the game's time is slowed or
  // paused.
  const double now = context().time().unscaledTime;
  // The first update is drawn at once. After a redraw at 10.0, an update at 15.0 is skipped and
  // one at 17.4 is drawn. A skipped update is not queued, but the next redraw, for example on
  // paging, reads the session's current list and so includes it.
  if (!roomListInitialized) {
    roomListInitialized = true;
  } else if (now - prevUpdTime <= kRelistSeconds) {
    return;
  }
  prevUpdTime = now;
  ShowAvaiableRooms();
}

void GameConnectionScreen::DestroyRows() {
  // Rows are held weakly, so one that was destroyed elsewhere gives null and is passed over.
  for (Weak<AvaibleRoomRowItem>& r : rows)
    if (AvaibleRoomRowItem* row = r.get()) {
      // Out of the layout now, gone at the end of the frame: a row may be
      // the control whose click got us here.
      row->gameObject().SetActive(false);
      context().Destroy(&row->gameObject());
    }
  rows.clear();
}

void GameConnectionScreen::ShowAvaiableRooms() {
  DestroyRows();
  const bool dev = context().Get<GameSettings>().isDevelopmentBuild;
  const std::vector<wire::RoomInfo> rooms =
      ListableRooms(net::NetworkService::For(context()).session().roomList(), CurrentGameMode(), dev);
  // A list length of zero or less counts as one row per page, so the page arithmetic never works
  // with an empty page.
  const int perPage = std::max(listLength, 1);
  const int pages = PageCount(static_cast<int>(rooms.size()), perPage);
  // The list may have shrunk since the last draw, so the page is brought back into range before it
  // is used as an offset.
  pageIndex = ClampPage(pageIndex, pages);
  // With 5 rows per page, page index 2 starts at room 10; if there are 12 rooms, the loop makes
  // two rows and stops at the end of the list.
  const size_t first = static_cast<size_t>(perPage) * pageIndex;
  for (size_t i = first; i < rooms.size() && i < first + perPage; ++i) {
    Transform* parent = roomListContainer ? &roomListContainer->transform() : nullptr;
    GameObject* g = context().Instantiate(rowTemplate, vec3(0.0f), mathf::kIdentity, parent);
    if (!g) break;
    g->transform().SetLocalScale(vec3(1.0f));
    AvaibleRoomRowItem* row = g->GetComponent<AvaibleRoomRowItem>();
    // A template without the row component would fail the same way for every room, so the stray
    // object is removed and the loop ends.
    if (!row) {
      context().DestroyImmediate(g);
      break;
    }
    // The row passes its own copy of the room to this callback, so a click does not depend on the
    // local list, which ends with this method.
    row->Fill(rooms[i], [this](const wire::RoomInfo& room) { OnAvaiableRoomRowClick(room); });
    rows.emplace_back(row);
  }
  // The index counts from 0, the label from 1.
  if (pageLabel) pageLabel->SetText(std::to_string(pageIndex + 1));
  if (pageCountLabel) pageCountLabel->SetText(std::to_string(pages));
}

std::vector<AvaibleRoomRowItem*> GameConnectionScreen::shownRows() const {
  std::vector<AvaibleRoomRowItem*> out;
  // Rows destroyed since the last draw are left out, so the result can be shorter than the page.
  for (const Weak<AvaibleRoomRowItem>& r : rows)
    if (r) out.push_back(r.get());
  return out;
}

void GameConnectionScreen::PagingNextBtn(int sign) {
  // Only the lower end is held here: going back from page 0 stays on 0. ShowAvaiableRooms clamps
  // the upper end, where the current number of pages is known.
  pageIndex = std::max(pageIndex + sign, 0);
  ShowAvaiableRooms();
}

// ---- joining ----------------------------------------------------------------

void GameConnectionScreen::OnAvaiableRoomRowClick(const wire::RoomInfo& room) {
  // Repeats the test behind the row's button, so a full room is refused however the click got
  // here.
  if (RoomIsFull(room)) return;
  MultiplayerController* link = MultiplayerController::instance();
  if (!link) return;
  // The mode and the sandbox setting are stored before the password branch, so they are in place
  // for a join started later from the panel too.
  MultiplayerController::SetGameType(RoomMode(room));
  link->sandboxCompablity = ReadSandboxCompablity(room);
  // If no password panel is assigned, a locked room goes through the plain join below.
  if (room.hasPassword && passwordPanel) {
    passwordPanel->Show(room);
    return;
  }
  ShowLoadingPanel(true);
  link->JoinRandomRoomWithThisName(room.name);
}

bool GameConnectionScreen::ReadSandboxCompablity(const wire::RoomInfo& room) { return RoomSandboxCompablity(room); }

void GameConnectionScreen::OnSandboxCompablityToggle(bool value) {
  if (MultiplayerController* link = MultiplayerController::instance()) link->sandboxCompablity = value;
}

void GameConnectionScreen::RefreshSandboxCompablityToggle() {
  MultiplayerController* link = MultiplayerController::instance();
  if (!link) return;
  const bool used = MultiplayerController::ShouldUseSandboxCompablity(CurrentGameMode());
  // A mode that does not use the setting forces it off, so a value left from another mode is not
  // carried along. For modes that use it, the stored value is kept.
  if (!used) link->sandboxCompablity = false;
  if (sandboxCompablityToggle) {
    sandboxCompablityToggle->gameObject().SetActive(used);
    // The toggle is brought in line with the controller's value. Doing it without notifying keeps
    // this from counting as a player's change and running OnSandboxCompablityToggle.
    sandboxCompablityToggle->SetIsOnWithoutNotify(link->sandboxCompablity);
  }
}

void GameConnectionScreen::OnJoinFailed() {
  // A wrong password is the password panel's to show.
  if (passwordPanel && passwordPanel->awaitingAnswer()) return;
  if (ScreenManager* sm = ScreenManager::instance()) sm->ShowLoading(false);
  // Both loading displays come down before the message, which would otherwise appear while the
  // screen still looks busy.
  ShowLoadingPanel(false);
  StartSequence(ShowForOneSecond(failToJoinWindow));
}

void GameConnectionScreen::OnConnectionFailed() {
  ScreenManager* sm = ScreenManager::instance();
  if (!sm) return;
  sm->ShowLoading(false);
  // The loading display is hidden in any case, but the move to the main menu happens only from
  // this screen, so a lost connection does not pull the player away from another one through here.
  if (isActive) sm->ShowScreen(sm->mainMenuScreen);
}

// Takes the window by value as a weak reference, which stays with the sequence while it waits. An
// unassigned window ends it at once.
Sequence GameConnectionScreen::ShowForOneSecond(Weak<GameObject> window) {
  if (!window) co_return;
  window->SetActive(true);
  co_await WaitSeconds{1.0f};
  // The window may have been destroyed during the wait, so it is tested again before it is hidden.
  if (window) window->SetActive(false);
}

// ---- buttons ------------------------------------------------------------------

void GameConnectionScreen::OnJoinRandomBtn() {
  MultiplayerController* link = MultiplayerController::instance();
  if (!link) return;
  ShowLoadingPanel(true);
  // Asks for a team fight whatever mode is currently selected.
  link->JoinRandomRoom(GameMode::TeamFight);
}

void GameConnectionScreen::OnCreateNewGameBtn() {
  if (ScreenManager* sm = ScreenManager::instance()) sm->ShowScreen(sm->gameTypeSelectScreen);
}

void GameConnectionScreen::OnLoadSavedGameBtn() {
  ScreenManager* sm = ScreenManager::instance();
  // The saved games screen is optional; without it the button leaves a line in the log and on the
  // label, and the player stays here.
  if (sm && sm->loadSavedGameScreen) {
    sm->ShowScreen(sm->loadSavedGameScreen);
    return;
  }
  context().log().Info("Saved games are coming soon");
  PrintLog("Saved games: coming soon");
}

void GameConnectionScreen::CreateNewGame() {
  // Brings the sandbox setting in line with the selected mode before the room is created.
  RefreshSandboxCompablityToggle();
  MultiplayerController* link = MultiplayerController::instance();
  if (!link) return;
  const GameMode mode = CurrentGameMode();
  // Team fight and capture the flag share one name field. Other modes besides PvP have none and
  // send an empty name, as does a field that is not assigned.
  InputField* input = mode == GameMode::PvP                                            ? deathmatchNameInput
                      : (mode == GameMode::TeamFight || mode == GameMode::CaptureFlag) ? teamFightNameInput
                                                                                       : nullptr;
  link->CreateRoom(input ? input->text : std::string(), MultiplayerController::MaxPlayersCountPerMode(mode),
                   std::string());
  // Despite its name this only hides the two creation panels; the request just sent goes on, and
  // the loading panel covers the wait.
  CancelNewGameCreation();
  ShowLoadingPanel(true);
}

void GameConnectionScreen::SetNewGamePlayerTeamID_A() {
  if (MultiplayerController* link = MultiplayerController::instance()) link->playerSelectedTeamID = TeamID::TeamA;
}

void GameConnectionScreen::SetNewGamePlayerTeamID_B() {
  if (MultiplayerController* link = MultiplayerController::instance()) link->playerSelectedTeamID = TeamID::TeamB;
}

void GameConnectionScreen::CancelNewGameCreation() {
  if (newGamePanelDeathmatch) newGamePanelDeathmatch->SetActive(false);
  if (newGamePanelTeamFight) newGamePanelTeamFight->SetActive(false);
}

void GameConnectionScreen::OnNewGameCreationFailed() {
  // Takes down the panel that CreateNewGame put up, so the player can use the screen again once
  // the message is gone.
  ShowLoadingPanel(false);
  StartSequence(ShowForOneSecond(creationFailedPanel));
}

void GameConnectionScreen::OnCancelConnectingBtn() {
  // Disconnecting comes first and does not depend on the screen manager, so the attempt is given
  // up even when there is no menu to return to.
  if (MultiplayerController* link = MultiplayerController::instance()) link->DisconnectToRelay();
  ShowLoadingPanel(false);
  ScreenManager* sm = ScreenManager::instance();
  if (!sm) return;
  sm->ShowLoading(false);
  sm->ShowScreen(sm->mainMenuScreen);
}

}  // namespace roost
