#pragma once
// A car-like body on raycast wheels: engine torque through an automatic
// gearbox, brakes, a hand brake and steering, read back as speed, gear and
// engine revolutions. Pitch and yaw inputs turn into torques for craft that
// fly. Needs a Rigidbody on the same object and VehicleWheels below it.
//
// A car left without throttle is held still once it has almost stopped, so
// a parked car does not creep or shiver on its springs.

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class Rigidbody;
class VehicleWheel;

namespace physics_detail {
struct VehicleSim;
}

class WheeledVehicle : public Component {
  ROOST_COMPONENT(WheeledVehicle)
 public:
  static void Describe(TypeBuilder<WheeledVehicle>& t);
  WheeledVehicle();
  ~WheeledVehicle() override;

  // Authored.
  float engineTorque = 450.0f;  // newton metres at the crank
  std::vector<float> gearRatios{3.2f, 2.1f, 1.5f, 1.15f, 0.92f};
  float reverseRatio = 3.2f;
  float finalDrive = 3.4f;
  float idleRpm = 900.0f;
  float maxRpm = 6500.0f;
  float shiftUpRpm = 5500.0f;
  float shiftDownRpm = 2600.0f;
  float brakeForce = 4000.0f;      // newtons per wheel at full brake
  float handBrakeForce = 8000.0f;  // newtons per hand-brake wheel
  float rollingResistance = 0.015f;
  float maxSteerAngle = 32.0f;  // degrees
  float steerSpeed = 160.0f;    // degrees per second toward the wanted angle
  float pitchTorque = 0.0f;     // newton metres at full pitch input
  float yawTorque = 0.0f;
  float parkSpeed = 0.25f;  // below this, without throttle, the car is held
  bool engineEnabled = true;
  bool steeringEnabled = true;
  bool gearboxEnabled = true;

  // Inputs, written by the driver's controls.
  float accelInput = 0.0f;      // 0..1
  float brakeInput = 0.0f;      // 0..1; held at a standstill it reverses
  float steerInput = 0.0f;      // -1 (left) .. 1 (right)
  float handBrakeInput = 0.0f;  // 0..1
  float pitchInput = 0.0f;      // -1..1, nose down positive
  float yawInput = 0.0f;        // -1..1, right positive

  // Readings.
  float speed() const;
  float sqrSpeed() const;
  float forwardSpeed() const;         // signed along the vehicle's forward axis
  int gear() const { return gear_; }  // -1 reverse, 1.. forward
  float engineRpm() const { return engineRpm_; }
  bool reversing() const { return gear_ < 0; }
  bool parked() const { return parked_; }
  const std::vector<VehicleWheel*>& wheels() const { return wheels_; }

  void OnEnable() override;
  void OnDisable() override;

  // Physics use.
  void AttachToWorld();
  void DetachFromWorld();
  void WheelsChanged() { wheelsDirty_ = true; }
  void BeforeStep(float dt);
  void AfterStep(float dt);

 private:
  void Build();
  Rigidbody* body() const;

  std::unique_ptr<physics_detail::VehicleSim> sim_;
  mutable Weak<Rigidbody> body_;  // looked up at every step
  std::vector<VehicleWheel*> wheels_;
  bool wheelsDirty_ = true;
  int gear_ = 1;
  float engineRpm_ = 0.0f;
  float steerAngle_ = 0.0f;
  bool parked_ = false;
  vec3 parkAnchor_{0.0f};
  float parkYaw_ = 0.0f;
};

}  // namespace roost
