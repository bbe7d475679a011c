#pragma once
// Asks for the password of a locked room. The typed password goes with the
// join to the relay, which keeps room passwords and checks them; a refusal
// shows the incorrect marker and the panel stays open for another try.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/net/wire/message.h"

namespace roost {

class GameConnectionScreen;
class InputField;

class EnterPasswordPanel : public Component {
  ROOST_COMPONENT(EnterPasswordPanel)

 public:
  InputField* passwordInput = nullptr;
  GameObject* incorrectMarker = nullptr;
  GameConnectionScreen* connectionScreen = nullptr;
  static void Describe(TypeBuilder<EnterPasswordPanel>& t);

  void Show(const wire::RoomInfo& room);
  void OnJoinBtn();
  void CloseWindow();

  bool isOpen() const;
  // A join with a typed password is on its way to the relay.
  bool awaitingAnswer() const { return awaiting_; }
  const wire::RoomInfo& room() const { return room_; }

  void Awake() override;

 private:
  void OnJoinFailed(bool wrongPassword);
  wire::RoomInfo room_;
  bool hasRoom_ = false;
  bool awaiting_ = false;
  Subscription failed_;
};

}  // namespace roost
