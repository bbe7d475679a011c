#pragma once
// A plane: the throttle pushes it down the runway, its wings carry its
// weight once it is past its take-off speed, the stick banks it (and a bank
// turns it) and the lift input pulls the nose up or pushes it down. Slower
// than its stall speed in the air, the wings let go and the nose drops; a
// touch-down far harder than a landing wrecks it. Like the helicopter it
// flies only where its body is dynamic: on its owner while someone sits in
// it or shortly after.

#include "platform/engine/mathf.h"
#include "vehicles/car_controller.h"
#include "vehicles/vehicle.h"

namespace roost {

class AudioSource;
class RotateObjest;

class PlaneController : public Vehicle {
  ROOST_COMPONENT(PlaneController)
 public:
  static void Describe(TypeBuilder<PlaneController>& t);

  static constexpr float kStartFreeze = 3.0f;
  static constexpr float kIdleFreeze = 5.0f;
  static constexpr float kLeaveWait = 4.0f;

  // Authored.
  float maxSpeed = 45.0f;
  float takeoffSpeed = 15.0f;  // from here the wings carry the whole weight
  float stallSpeed = 11.0f;    // slower than this in the air, the nose drops
  float thrust = 6.0f;         // forward acceleration at full throttle
  float topSpeed = 38.0f;      // where drag meets full throttle in level flight
  float throttleRate = 0.7f;   // throttle change a second at full stick
  float pitchRate = 55.0f;     // degrees a second at full lift input
  float rollRate = 90.0f;      // degrees a second at full stick
  float maxBank = 65.0f;
  float turnRate = 50.0f;        // degrees a second of heading at a right-angle bank
  float groundTurnRate = 45.0f;  // nose-wheel steering, degrees a second
  float gearHeight = 1.0f;       // from the plane's origin down to its wheels
  float crashImpact = 16.0f;     // touch-down speed that wrecks it
  CarCamParams camFollowSettings{3.0f, 11.0f, 6.0f, 0.5f};
  RotateObjest* propeller = nullptr;
  AudioSource* engineSound = nullptr;

  vec2 delta{0.0f};        // the stick: x banks, y opens or closes the throttle
  float liftForce = 0.0f;  // -1 pulls the nose up, 1 pushes it down
  float throttle = 0.0f;   // 0..1
  bool grounded = false;

  void SetDelta(const vec2& d) { delta = d; }
  void SetAccel(float force) { liftForce = force; }
  bool physicsOn() const { return physicsOn_; }
  // Speed along the nose.
  float Airspeed() const;
  // Degrees, positive with the right wing down.
  float Bank() const;

  void EnablePhysics(bool enable) override;
  void DisablePhysics() override;

  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter(const Collision& c) override;

 protected:
  net::Target SeatTarget() const override { return net::Target::AllBuffered; }
  bool ShowsTeamIndicator() const override { return false; }
  void OnSeated(CharacterMotor* driver) override;
  Sequence LeaveSequence() override;
  void OnStarted() override;

 private:
  void Fly(float dt);
  void ShowEngine();
  bool physicsOn_ = true;
};

}  // namespace roost
