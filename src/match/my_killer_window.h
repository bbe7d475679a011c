#pragma once
// Shown when the local character dies: who killed it, a three-second
// countdown before the player may continue (none in a battle royale, where
// continuing is never allowed), and the continue button that respawns the
// character. A match ending while it is open closes it.

#include "platform/engine/component.h"

namespace roost {

class Button;
class Text;

class MyKillerWindow : public Component {
  ROOST_COMPONENT(MyKillerWindow)

 public:
  static constexpr float kCountdown = 3.0f;
  GameObject* window = nullptr;
  Text* killerNameLabel = nullptr;
  Text* counterLabel = nullptr;
  Button* continueButton = nullptr;
  static void Describe(TypeBuilder<MyKillerWindow>& t);

  bool isOpen() const;
  // Plays on after the countdown; in a battle royale, back to the menu.
  void Continue();

  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnOurPlayerKilled();
  void OnMatchFinished();
  // Ends the killer view: the character is brought back.
  void EndKillerCamera();
  bool subscribed_ = false;
  bool counting_ = false;
  bool leadsToMenu_ = false;
  float counter_ = 0.0f;
  int killedSub_ = 0, finishedSub_ = 0;
};

}  // namespace roost
