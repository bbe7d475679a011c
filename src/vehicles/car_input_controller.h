#pragma once
// The local driver's car controls: W/S or the arrows (or the left stick, the
// triggers) throttle and brake, A/D steer, Space (or A on a pad) holds the
// hand brake, the left mouse (X on a pad) fires a mounted gun, and the
// on-screen arrow buttons do the same on a touch screen. Letting go of
// everything rests the car on a light emergency brake.

#include "platform/engine/component.h"

namespace roost {

class CarController;

class CarInputController : public Component {
  ROOST_COMPONENT(CarInputController)
 public:
  static void Describe(TypeBuilder<CarInputController>& t);

  static constexpr float kRestingBrake = 0.63181f;

  CarController* carController = nullptr;
  GameObject* shootBtn = nullptr;  // shown for a car with a mounted gun
  float accel = 0.0f, brake = 0.0f, steer = 0.0f, ebrake = 0.0f;

  void OnAccelDown() { accel = 1.0f, accelBtn_ = true; }
  void OnAccelUp() { accel = 0.0f, accelBtn_ = false; }
  void OnBrakeDown() { brake = 1.0f, brakeBtn_ = true; }
  void OnBrakeUp() { brake = 0.0f, brakeBtn_ = false; }
  void OnLeftDown() { steer = -1.0f, steerBtn_ = true; }
  void OnRightDown() { steer = 1.0f, steerBtn_ = true; }
  void OnLeftUp() { steer = 0.0f, steerBtn_ = false; }
  void OnRightUp() { steer = 0.0f, steerBtn_ = false; }
  void ShootBtnDown();
  void ShootBtnUp();
  void StopAllActions();

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  CarController* LocalCar() const;
  void ReadKeysAndPad(CarController& car);
  bool accelBtn_ = false, brakeBtn_ = false, steerBtn_ = false;
  bool shooting_ = false;
  int finishSub_ = -1;
};

}  // namespace roost
