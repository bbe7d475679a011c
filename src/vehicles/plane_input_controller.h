#pragma once
// The local pilot's plane controls: W/S (or the left stick up and down)
// open and close the throttle, and S with the throttle closed brakes on the
// ground; A/D bank (and steer on the ground); Space pulls the nose up and
// Left Shift or C pushes it down (the right and left triggers on a pad);
// the left mouse or X fires a mounted gun. On a touch screen the panel's
// stick banks and sets the throttle and its UP and DOWN buttons pitch.

#include "camera_input/joystick_listener.h"
#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class JoystickController;
class PlaneController;

class PlaneInputController : public Component, public IJoystickListener {
  ROOST_COMPONENT(PlaneInputController)
 public:
  static void Describe(TypeBuilder<PlaneInputController>& t);

  JoystickController* myJoystick = nullptr;  // the panel's stick
  GameObject* shootBtn = nullptr;
  PlaneController* myHeli = nullptr;  // the plane flown
  vec2 joystickDelta{0.0f};
  float lift = 0.0f;

  void SetDelta(vec2 delta) override;
  // The lift buttons: up pulls the nose up (-1), down pushes it down (1).
  void OnEngineUpBtnDown() { liftBtn_ = -1.0f; }
  void OnEngineUpBtnUp() { liftBtn_ = 0.0f; }
  void OnEngineDownBtnDown() { liftBtn_ = 1.0f; }
  void OnEngineDownBtnUp() { liftBtn_ = 0.0f; }
  void ShootBtnDown();
  void ShootBtnUp();

  void OnEnable() override;
  void Update() override;

 private:
  float liftBtn_ = 0.0f;
  vec2 stick_{0.0f};
  bool shooting_ = false;
};

}  // namespace roost
