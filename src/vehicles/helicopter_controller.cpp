/*
 * Turns the stored stick and lift into a rigidbody velocity at each physics step, easing the
 * speeds and tilting the visible body. EnablePhysics switches between flying and frozen through
 * the body's kinematic flag, and FixedUpdate does nothing while that flag is set. Taking a seat
 * turns physics on for the driver's own peer and off elsewhere. Leaving clears the input at once
 * and settles the physics after a wait.
 */
#include "vehicles/helicopter_controller.h"

#include <algorithm>
#include <cmath>

#include "character/character_motor.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/rotate_objest.h"

namespace roost {

ROOST_COMPONENT_IMPL(HelicopterController)

void HelicopterController::Describe(TypeBuilder<HelicopterController>& t) {
  t.Inherit<Vehicle>();
  t.Field("HelicopterSound", &HelicopterController::HelicopterSound)
      .Field("heliBody", &HelicopterController::heliBodyObject)
      .Field("camPivot", &HelicopterController::camPivotObject)
      .Field("rotor", &HelicopterController::rotor)
      .Field("horizSpeed", &HelicopterController::horizSpeed)
      .Field("vertSpeed", &HelicopterController::vertSpeed)
      .Field("rotationSpeed", &HelicopterController::rotationSpeed)
      .Field("accel", &HelicopterController::accel)
      .Field("decel", &HelicopterController::decel)
      .Field("verticalAccel", &HelicopterController::verticalAccel)
      .Field("maxHorizSpeed", &HelicopterController::maxHorizSpeed)
      .Field("maxVerticalSpeed", &HelicopterController::maxVerticalSpeed)
      .Field("maxPitchAngle", &HelicopterController::maxPitchAngle)
      .Field("maxRollAngle", &HelicopterController::maxRollAngle)
      .Field("bodyTiltSmooth", &HelicopterController::bodyTiltSmooth);
}

void HelicopterController::Awake() {
  Vehicle::Awake();
  heliBody_ = heliBodyObject ? &heliBodyObject->transform() : nullptr;
  camPivot_ = camPivotObject ? &camPivotObject->transform() : nullptr;
  if (rotor) rotor->Stop();
}

void HelicopterController::OnStarted() {
  EnablePhysics(IsMine());
  if (IsMine()) {
    // EnablePhysics has just queued the freeze at kIdleFreeze, 5 s; this replaces it with the 3 s
    // of kStartFreeze.
    CancelInvoke("DisablePhysics");
    Invoke("DisablePhysics", kStartFreeze);
  }
}

namespace {
// Steps toward the target by at most maxStep and lands exactly on it when closer, so a speed
// cannot swing back and forth around its goal. From 2 toward 5 with a step of 0.16 it returns
// 2.16.
float Toward(float current, float target, float maxStep) {
  return std::abs(target - current) <= maxStep ? target : current + std::copysign(maxStep, target - current);
}
}  // namespace

void HelicopterController::FixedUpdate() {
  Rigidbody* rb = body();
  if (!rb || rb->isKinematic) return;
  const float dt = context().time().fixedDeltaTime;
  const float forwardTarget = delta.y * horizSpeed;
  const float verticalTarget = liftForce * vertSpeed;
  // Gaining speed uses accel, losing it decel. Only magnitudes are compared, so a reversal from 5
  // to -5 starts with decel and changes to accel as soon as the speed is below 5.
  const float rate = std::abs(forwardTarget) > std::abs(currentForwardSpeed) ? accel : decel;
  currentForwardSpeed =
      std::clamp(Toward(currentForwardSpeed, forwardTarget, rate * dt), -maxHorizSpeed, maxHorizSpeed);
  currentVerticalSpeed =
      std::clamp(Toward(currentVerticalSpeed, verticalTarget, verticalAccel * dt), -maxVerticalSpeed, maxVerticalSpeed);
  const vec3 facing = transform().forward();
  // The height comes from the lift alone: facing.y is left out, so flying forward neither climbs
  // nor sinks.
  rb->SetVelocity(vec3(facing.x * currentForwardSpeed, currentVerticalSpeed, facing.z * currentForwardSpeed));
  // The turn goes through the body so the simulation keeps it.
  rb->SetAngularVelocity(vec3(0.0f, rotationSpeed * delta.x * mathf::kDeg2Rad, 0.0f));
  if (heliBody_) {
    // Pitch follows the speed reached, while roll follows the stick directly. With the defaults
    // full stick settles at 5 of 16, a ratio of 0.3125, so the pitch is about 5.6 degrees rather
    // than 18. The floor of 0.01 avoids a division by zero.
    const float ratio = std::clamp(currentForwardSpeed / std::max(maxHorizSpeed, 0.01f), -1.0f, 1.0f);
    const float yaw = heliBody_->localEulerAngles().y;
    const quat want = mathf::Euler(maxPitchAngle * ratio, yaw, -delta.x * maxRollAngle);
    heliBody_->SetLocalRotation(mathf::Slerp(heliBody_->localRotation(), want, bodyTiltSmooth * dt));
  }
}

void HelicopterController::EnablePhysics(bool enable) {
  physicsOn_ = enable;
  if (Rigidbody* rb = body()) {
    if (!enable && !rb->isKinematic) {
      rb->SetVelocity(vec3(0.0f));
      rb->SetAngularVelocity(vec3(0.0f));
    }
    rb->isKinematic = !enable;
    // It holds its height by its own lift: the flight sets its velocity
    // every step, so gravity would only make it sag between steps.
    rb->useGravity = false;
  }
  if (!enable) {
    // FixedUpdate eases from these values, so without the reset the next flight would begin at the
    // old speed. The body is levelled too, keeping its local yaw.
    currentForwardSpeed = currentVerticalSpeed = 0.0f;
    if (heliBody_) heliBody_->SetLocalEulerAngles(vec3(0.0f, heliBody_->localEulerAngles().y, 0.0f));
  }
  // On the owner a call restarts the countdown, whether it enables or disables, so pending freezes
  // do not pile up.
  if (IsMine()) {
    CancelInvoke("DisablePhysics");
    Invoke("DisablePhysics", kIdleFreeze);
  }
}

void HelicopterController::OnSeated(CharacterMotor* driver) {
  if (IsMine()) CancelInvoke("DisablePhysics");
  // A null driver or one owned by another peer leaves the body kinematic here; sound and rotor
  // start either way.
  EnablePhysics(driver && driver->isMine());
  if (HelicopterSound && !HelicopterSound->isPlaying()) HelicopterSound->Play();
  if (rotor) rotor->StartRotating();
}

// Seat and ownership are read again after the 7 s wait, since someone may have boarded meanwhile.
// Empty and ours: freeze it and level it, keeping the heading. Taken and owned elsewhere: freeze
// it here. In the other two cases nothing changes.
Sequence HelicopterController::LeaveSequence() {
  isBusyByPlayer = false;
  delta = vec2(0.0f);
  liftForce = 0.0f;
  if (HelicopterSound) HelicopterSound->Stop();
  if (rotor) rotor->Stop();
  RemoveTeamIndicator();
  co_await WaitSeconds{kLeaveWait};
  const bool mine = IsMine();
  if (!isBusyByPlayer && mine) {
    EnablePhysics(false);
    const vec3 e = transform().eulerAngles();
    transform().SetEulerAngles(vec3(0.0f, e.y, 0.0f));
  } else if (isBusyByPlayer && !mine) {
    EnablePhysics(false);
  }
}

}  // namespace roost
