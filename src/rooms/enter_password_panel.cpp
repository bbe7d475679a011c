/*
 * Collects a password for one room and sends the join. Show stores the room, OnJoinBtn starts the
 * attempt and sets awaiting_, and the network service's failure event leads to OnJoinFailed. There
 * a wrong password leaves the panel ready for another try, while other failures close it.
 */
#include "rooms/enter_password_panel.h"

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/net/network_service.h"
#include "platform/ui/input_field.h"
#include "rooms/game_connection_screen.h"
#include "rooms/multiplayer_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(EnterPasswordPanel)

void EnterPasswordPanel::Describe(TypeBuilder<EnterPasswordPanel>& t) {
  t.Field("passwordInput", &EnterPasswordPanel::passwordInput)
      .Field("incorrectMarker", &EnterPasswordPanel::incorrectMarker)
      .Field("connectionScreen", &EnterPasswordPanel::connectionScreen)
      .Method("OnJoinBtn", &EnterPasswordPanel::OnJoinBtn)
      .Method("CloseWindow", &EnterPasswordPanel::CloseWindow);
}

void EnterPasswordPanel::Awake() {
  // The event covers joins started elsewhere too; awaiting_ limits the panel to its own attempt.
  failed_ = Subscription(net::NetworkService::For(context()).joinRoomFailed, [this](const net::RoomOpFailure& f) {
    if (awaiting_) OnJoinFailed(f.code == wire::FailCode::WrongPassword);
  });
}

bool EnterPasswordPanel::isOpen() const { return gameObject().activeSelf(); }

void EnterPasswordPanel::Show(const wire::RoomInfo& room) {
  room_ = room;
  hasRoom_ = true;
  awaiting_ = false;
  if (incorrectMarker) incorrectMarker->SetActive(false);
  if (passwordInput) passwordInput->SetTextWithoutNotify("");
  gameObject().SetActive(true);
}

void EnterPasswordPanel::OnJoinBtn() {
  if (incorrectMarker) incorrectMarker->SetActive(false);
  // With no room stored, or one without a password, there is nothing to ask and the panel just
  // closes.
  if (!hasRoom_ || !room_.hasPassword) {
    CloseWindow();
    return;
  }
  MultiplayerController* link = MultiplayerController::instance();
  if (!link) return;
  if (connectionScreen) connectionScreen->ShowLoadingPanel(true);
  // Set before the join call, so a refusal raised during the call itself would still be handled.
  awaiting_ = true;
  link->JoinRandomRoomWithThisName(room_.name, passwordInput ? passwordInput->text : std::string());
}

void EnterPasswordPanel::OnJoinFailed(bool wrongPassword) {
  awaiting_ = false;
  if (connectionScreen) connectionScreen->ShowLoadingPanel(false);
  if (wrongPassword) {
    if (incorrectMarker) incorrectMarker->SetActive(true);
    // The room stays stored, which lets OnJoinBtn send a new password for it.
    return;
  }
  // Any other refusal (the room filled up or went away) is the browser's to show.
  CloseWindow();
}

void EnterPasswordPanel::CloseWindow() {
  hasRoom_ = false;
  // A refusal that arrives after closing is ignored, because awaiting_ is already false.
  awaiting_ = false;
  room_ = {};
  gameObject().SetActive(false);
}

}  // namespace roost
