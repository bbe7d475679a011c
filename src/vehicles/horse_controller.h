#pragma once
// A horse: it walks on a character capsule rather than a physics body. The
// rider's throttle moves it forward or back and the steer turns it; its
// gait (stand or run) follows how far it went in the last frame, and it
// falls over when its hit points run out.

#include <vector>

#include "platform/engine/mathf.h"
#include "vehicles/car_controller.h"
#include "vehicles/vehicle.h"

namespace roost {

class Animator;
class AudioSource;
class CharacterController;

class HorseController : public Vehicle {
  ROOST_COMPONENT(HorseController)
 public:
  static void Describe(TypeBuilder<HorseController>& t);

  static constexpr float kRunThreshold = 0.03f;

  CarCamParams camFollowSettings{2.6f, 6.0f, 8.0f, 0.5f};
  float maxSpeed = 11.0f;
  float maxRotationSpeed = 2.1f;  // degrees a frame at full steer
  std::vector<GameObject*> legs;  // swung while it runs
  AudioSource* hoofSound = nullptr;
  float accel = 0.0f, steer = 0.0f;
  float currentSpeed = 0.0f;
  float moveK = 0.0f;

  CharacterController* characterController = nullptr;
  Animator* animator = nullptr;

  void SetAccel(float a) { accel = a; }
  void SetSteer(float s) { steer = s; }
  void Move();

  void Awake() override;
  void Update() override;

 protected:
  net::Target SeatTarget() const override { return net::Target::AllBuffered; }
  bool HasFire() const override { return false; }
  Sequence LeaveSequence() override;
  Sequence CrashSequence() override;

 private:
  void SetMoveK(float k);
  vec3 prevPos_{0.0f};
  float gaitPhase_ = 0.0f;
};

}  // namespace roost
