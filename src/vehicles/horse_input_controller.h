#pragma once
// The rider's horse controls: W/S (the left stick) forward and back, A/D
// turn; the panel's stick (or its arrows) on a touch screen.

#include "camera_input/joystick_listener.h"
#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class HorseController;
class JoystickController;

class HorseInputController : public Component, public IJoystickListener {
  ROOST_COMPONENT(HorseInputController)
 public:
  static void Describe(TypeBuilder<HorseInputController>& t);

  JoystickController* myJoystick = nullptr;  // the panel's stick
  HorseController* horseController = nullptr;
  float accel = 0.0f, steer = 0.0f;

  void OnAccelDown() { accelBtn_ = 1.0f; }
  void OnAccelUp() { accelBtn_ = 0.0f; }
  void OnBrakeDown() { accelBtn_ = -1.0f; }
  void OnBrakeUp() { accelBtn_ = 0.0f; }
  void OnLeftDown() { steerBtn_ = -1.0f; }
  void OnLeftUp() { steerBtn_ = 0.0f; }
  void OnRightDown() { steerBtn_ = 1.0f; }
  void OnRightUp() { steerBtn_ = 0.0f; }

  // The panel's stick, while a finger is on it.
  void SetDelta(vec2 delta) override;
  void OnEnable() override;
  void Update() override;

 private:
  vec2 stick_{0.0f};
  float accelBtn_ = 0.0f, steerBtn_ = 0.0f;
};

}  // namespace roost
