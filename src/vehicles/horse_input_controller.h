#pragma once
// The rider's horse controls: W/S (the left stick) forward and back, A/D
// turn; the panel's arrows on a touch screen.

#include "platform/engine/component.h"

namespace roost {

class HorseController;

class HorseInputController : public Component {
  ROOST_COMPONENT(HorseInputController)
 public:
  static void Describe(TypeBuilder<HorseInputController>& t);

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

  void Update() override;

 private:
  float accelBtn_ = 0.0f, steerBtn_ = 0.0f;
};

}  // namespace roost
