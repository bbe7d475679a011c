#pragma once
// The local pilot's helicopter controls: W/S (or the left stick) fly
// forward and back, A/D turn, Space climbs and Left Shift or C descends
// (the triggers on a pad), the left mouse or X fires a mounted gun; the
// panel's stick flies and turns it and its lift buttons climb and descend
// on a touch screen.

#include "camera_input/joystick_listener.h"
#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class HelicopterController;
class JoystickController;

class HeliInputController : public Component, public IJoystickListener {
  ROOST_COMPONENT(HeliInputController)
 public:
  static void Describe(TypeBuilder<HeliInputController>& t);

  JoystickController* myJoystick = nullptr;  // the panel's stick
  GameObject* shootBtn = nullptr;
  HelicopterController* myHeli = nullptr;
  vec2 joystickDelta{0.0f};
  float lift = 0.0f;

  // The panel's stick, while a finger is on it.
  void SetDelta(vec2 delta) override;
  void OnEngineUpBtnDown() { liftBtn_ = 1.0f; }
  void OnEngineUpBtnUp() { liftBtn_ = 0.0f; }
  void OnEngineDownBtnDown() { liftBtn_ = -1.0f; }
  void OnEngineDownBtnUp() { liftBtn_ = 0.0f; }
  void ShootBtnDown();
  void ShootBtnUp();

  void OnEnable() override;
  void Update() override;

 private:
  vec2 stick_{0.0f};
  float liftBtn_ = 0.0f;
  bool shooting_ = false;
};

}  // namespace roost
