#pragma once
// A helicopter: the stick turns it and sets its forward speed, the lift
// climbs or descends, speeds ease toward what is asked and the body tilts
// with them. It flies only where its body is dynamic: on its owner while
// someone sits in it or shortly after.

#include "platform/engine/mathf.h"
#include "vehicles/vehicle.h"

namespace roost {

class AudioSource;
class RotateObjest;

class HelicopterController : public Vehicle {
  ROOST_COMPONENT(HelicopterController)
 public:
  static void Describe(TypeBuilder<HelicopterController>& t);

  static constexpr float kStartFreeze = 3.0f;
  static constexpr float kIdleFreeze = 5.0f;
  static constexpr float kLeaveWait = 7.0f;

  // Authored.
  AudioSource* HelicopterSound = nullptr;
  GameObject* heliBodyObject = nullptr;
  GameObject* camPivotObject = nullptr;
  RotateObjest* rotor = nullptr;
  float horizSpeed = 5.0f, vertSpeed = 5.0f;
  float rotationSpeed = 100.0f;
  float accel = 8.0f, decel = 5.0f, verticalAccel = 6.0f;
  float maxHorizSpeed = 16.0f, maxVerticalSpeed = 8.0f;
  float maxPitchAngle = 18.0f, maxRollAngle = 22.0f;
  float bodyTiltSmooth = 6.0f;

  vec2 delta{0.0f};  // x turns, y flies forward
  float liftForce = 0.0f;
  float currentForwardSpeed = 0.0f, currentVerticalSpeed = 0.0f;

  void SetDelta(const vec2& d) { delta = d; }
  void SetLiftForce(float f) { liftForce = f; }
  Transform* CameraPivot() override { return camPivot_ ? camPivot_ : &transform(); }
  bool physicsOn() const { return physicsOn_; }

  void EnablePhysics(bool enable) override;

  void Awake() override;
  void FixedUpdate() override;

 protected:
  void OnSeated(CharacterMotor* driver) override;
  Sequence LeaveSequence() override;
  void OnStarted() override;

 private:
  Transform* heliBody_ = nullptr;
  Transform* camPivot_ = nullptr;
  bool physicsOn_ = true;
};

}  // namespace roost
