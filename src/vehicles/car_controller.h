#pragma once
// A car on the physics layer's raycast wheels. The owner drives it (or, with
// nobody in the seat, holds it with the emergency brake) and streams its
// pose; other peers show it from the stream and animate its wheels. A car
// that nobody drives freezes its physics a few seconds after it was last
// woken, and a car at speed hurts the characters of other players it hits.

#include "platform/engine/record_codec.h"
#include "platform/net/state_stream.h"
#include "vehicles/vehicle.h"

namespace roost {

class AudioSource;
class BoxCollider;
class RotateObjest;
class CarCloneAssist;
class SmoothMove;
class WheeledVehicle;

struct CarCamParams {
  float height = 2.94f;
  float diastance = 7.12f;
  float angle = 0.0f;
  float speedDistanceK = 0.5f;
  static void Describe(RecordBuilder<CarCamParams>& r);
};

class CarController : public Vehicle, public net::Streamed {
  ROOST_COMPONENT(CarController)
 public:
  static void Describe(TypeBuilder<CarController>& t);

  static constexpr float kDriverlessBrake = 0.8f;
  static constexpr float kRamSqrSpeed = 4.0f;
  static constexpr float kRamDamage = 50.0f;
  static constexpr float kIdleFreeze = 4.0f;
  static constexpr float kStartFreeze = 2.0f;
  static constexpr float kLeaveWait = 4.0f;

  // Authored.
  float maxSpeed = 20.0f;
  CarCamParams camFollowSettings;
  GameObject* frontWheelsObject = nullptr;  // their children are the wheel pivots
  GameObject* backWheelsObject = nullptr;
  Transform* frontWheels = nullptr;
  Transform* backWheels = nullptr;
  BoxCollider* mainCollider = nullptr;
  AudioSource* engineSound = nullptr;

  // The driver's commands, written by the input.
  float accel = 0.0f, steer = 0.0f, brake = 0.0f, ebrake = 0.0f;

  WheeledVehicle* vp = nullptr;
  CarCloneAssist* carCloneAssist = nullptr;
  SmoothMove* smoothMove = nullptr;
  BoxCollider* underCollider = nullptr;

  float CurrentSpeed() const;
  float CurrentSpeedSqr() const;
  bool physicsOn() const { return physicsOn_; }

  void EnablePhysics(bool enable) override;
  void DisablePhysics() override;

  void OnSerializeWrite(net::StreamWriter& out) override;
  void OnSerializeRead(net::StreamReader& in) override;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& c) override;

 protected:
  void OnSeated(CharacterMotor* driver) override;
  Sequence LeaveSequence() override;
  void OnStarted() override;
  void OnHpShown() override;

 private:
  void MoveCar();
  void LimitCarSpeed();
  bool physicsOn_ = true;
};

class MotoController : public CarController {
  ROOST_COMPONENT(MotoController)
 public:
  static void Describe(TypeBuilder<MotoController>& t);
};

// A wheeled plane driven like a car: its propeller turns while someone sits
// in it, on every peer.
class PlaneCarController : public CarController {
  ROOST_COMPONENT(PlaneCarController)
 public:
  static void Describe(TypeBuilder<PlaneCarController>& t);
  RotateObjest* rotor = nullptr;

  void Awake() override;

 protected:
  void OnSeated(CharacterMotor* driver) override;
  Sequence LeaveSequence() override;
};

}  // namespace roost
