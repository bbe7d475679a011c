#include "vehicles/plane_controller.h"

#include <algorithm>
#include <cmath>

#include "character/character_motor.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "vehicles/rotate_objest.h"

namespace roost {

ROOST_COMPONENT_IMPL(PlaneController)

void PlaneController::Describe(TypeBuilder<PlaneController>& t) {
  t.Inherit<Vehicle>();
  t.Field("maxSpeed", &PlaneController::maxSpeed)
      .Field("takeoffSpeed", &PlaneController::takeoffSpeed)
      .Field("stallSpeed", &PlaneController::stallSpeed)
      .Field("thrust", &PlaneController::thrust)
      .Field("topSpeed", &PlaneController::topSpeed)
      .Field("throttleRate", &PlaneController::throttleRate)
      .Field("pitchRate", &PlaneController::pitchRate)
      .Field("rollRate", &PlaneController::rollRate)
      .Field("maxBank", &PlaneController::maxBank)
      .Field("turnRate", &PlaneController::turnRate)
      .Field("groundTurnRate", &PlaneController::groundTurnRate)
      .Field("gearHeight", &PlaneController::gearHeight)
      .Field("crashImpact", &PlaneController::crashImpact)
      .Field("camFollowSettings", &PlaneController::camFollowSettings)
      .Field("propeller", &PlaneController::propeller)
      .Field("engineSound", &PlaneController::engineSound);
}

void PlaneController::Awake() {
  Vehicle::Awake();
  if (propeller) propeller->Stop();
}

void PlaneController::OnStarted() {
  EnablePhysics(IsMine());
  if (IsMine()) {
    CancelInvoke("DisablePhysics");
    Invoke("DisablePhysics", kStartFreeze);
  }
}

float PlaneController::Airspeed() const {
  Rigidbody* rb = body();
  return rb && !rb->isKinematic ? glm::dot(rb->velocity(), transform().forward()) : 0.0f;
}

float PlaneController::Bank() const {
  return mathf::kRad2Deg * std::asin(std::clamp(-transform().right().y, -1.0f, 1.0f));
}

void PlaneController::FixedUpdate() {
  Rigidbody* rb = body();
  if (!rb || rb->isKinematic || !physicsOn_) return;
  Fly(context().time().fixedDeltaTime);
  // The cap holds whatever the flight did.
  const vec3 v = rb->velocity();
  const float len = mathf::Magnitude(v);
  if (len > maxSpeed) rb->SetVelocity(len < 1e-5f ? vec3(0.0f) : v / len * maxSpeed);
}

void PlaneController::Fly(float dt) {
  Rigidbody* rb = body();
  const bool flown = isBusyByPlayer && Alive();
  const vec3 fwd = transform().forward(), right = transform().right();
  const float g = mathf::Magnitude(PhysicsWorld::Of(context()).gravity());
  RaycastHit hit;
  grounded = PhysicsWorld::Of(context()).RaycastPast(transform(), transform().position(), -transform().up(), hit,
                                                     gearHeight + 0.3f);

  // The stick opens and closes the throttle, which stays where it was left;
  // nobody at the controls lets the engine run down.
  if (!flown)
    throttle = std::max(0.0f, throttle - throttleRate * dt);
  else if (std::abs(delta.y) > 0.05f)
    throttle = std::clamp(throttle + delta.y * throttleRate * dt, 0.0f, 1.0f);
  ShowEngine();

  vec3 v = rb->velocity();
  const float air = glm::dot(v, fwd);
  const float speed = mathf::Magnitude(v);
  // The wings carry the weight in proportion to the square of the speed,
  // all of it from the take-off speed on; they hold the path up against
  // gravity, which still pulls along it (a climb costs speed, a dive gains).
  const bool stalled = !grounded && air < stallSpeed;
  float liftShare = std::clamp(air * std::abs(air) / (takeoffSpeed * takeoffSpeed), 0.0f, 1.0f);
  if (stalled) liftShare *= 0.4f;  // the wings let go
  vec3 accel = fwd * (throttle * thrust);
  accel -= v * (speed * thrust / (topSpeed * topSpeed));  // drag meets full throttle at the top speed
  accel += (mathf::kUp - fwd * fwd.y) * (g * liftShare);
  if (grounded) {
    // The wheels roll along the nose and not sideways; the brake holds it
    // when the stick pulls back with the throttle closed.
    accel -= right * (glm::dot(v, right) * std::min(1.0f, 8.0f * dt) / dt);
    if (flown && throttle == 0.0f && delta.y < -0.05f && air > 0.0f) accel -= fwd * std::min(6.0f, air / dt);
  } else if (speed > 1.0f && !stalled) {
    // In the air the path bends toward the nose as the wings bite.
    const vec3 along = fwd * speed;
    accel += (along - v) * std::min(1.0f, 2.5f * liftShare * dt) / dt;
  }
  rb->AddForce(accel, ForceMode::Acceleration);

  // Turning: the controls bite with the air over them.
  const float authority = std::clamp(air / takeoffSpeed, 0.0f, 1.0f);
  const float bank = Bank();
  const float lift = flown ? liftForce : 0.0f;
  const float stick = flown ? delta.x : 0.0f;
  float pitch = lift * pitchRate * std::max(authority, grounded ? 0.0f : 0.3f);
  float roll = 0.0f, yaw = 0.0f;
  if (grounded) {
    // Nose-wheel steering; the wings come level on the ground.
    yaw = stick * groundTurnRate * std::clamp(std::abs(air) / 4.0f, 0.0f, 1.0f) * (air < 0.0f ? -1.0f : 1.0f);
    roll = bank * 3.0f;
    if (pitch > 0.0f) pitch = 0.0f;  // the nose does not dig into the runway
  } else {
    float want = -stick * rollRate;
    if ((stick > 0.0f && bank > maxBank) || (stick < 0.0f && bank < -maxBank)) want = 0.0f;
    // With the stick let go the wings come level by themselves.
    if (std::abs(stick) < 0.1f) want = bank * 1.5f;
    roll = want * std::max(authority, 0.3f);
    yaw = turnRate * std::sin(bank * mathf::kDeg2Rad) * liftShare;
    if (stalled) {
      // The nose falls until the speed comes back, whatever the pilot asks.
      pitch = std::max(pitch, 0.0f) + 35.0f + 40.0f * (1.0f - std::max(air, 0.0f) / stallSpeed);
    }
  }
  const vec3 w = rb->angularVelocity();
  vec3 keep(0.0f);
  if (grounded) keep = right * glm::dot(w, right) * 0.5f;  // the gear and the runway settle the pitch
  rb->SetAngularVelocity(keep + (right * pitch + fwd * roll + mathf::kUp * yaw) * mathf::kDeg2Rad);
}

void PlaneController::ShowEngine() {
  if (propeller && propeller->enabled()) propeller->SetSpeed(vec3(0.0f, 0.0f, 500.0f + 1800.0f * throttle));
  if (engineSound) engineSound->pitch = 0.8f + 0.9f * throttle;
}

void PlaneController::OnCollisionEnter(const Collision& c) {
  if (!IsMine() || crashed || !physicsOn_) return;
  // A landing is a touch and a roll along the runway no hit at all; only
  // the speed into the surface counts, and a dive into the ground is the end
  // of the plane.
  float into = 0.0f;
  for (const ContactPoint& p : c.contacts) into = std::max(into, std::abs(glm::dot(c.relativeVelocity, p.normal)));
  if (c.contacts.empty()) into = mathf::Magnitude(c.relativeVelocity);
  if (into < crashImpact) return;
  CharacterMotor* d = myDriver.get();
  ApplyDamage(maxHP, d && isBusyByPlayer ? d->ViewId() : 0);
}

void PlaneController::EnablePhysics(bool enable) {
  physicsOn_ = enable;
  if (Rigidbody* rb = body()) {
    if (!enable && !rb->isKinematic) {
      rb->SetVelocity(vec3(0.0f));
      rb->SetAngularVelocity(vec3(0.0f));
    }
    rb->isKinematic = !enable;
    rb->useGravity = enable;
  }
  if (!enable) throttle = 0.0f;
  if (IsMine()) {
    CancelInvoke("DisablePhysics");
    Invoke("DisablePhysics", kIdleFreeze);
  }
}

void PlaneController::DisablePhysics() {
  if (isBusyByPlayer) return;
  // A plane left in the air glides down first: frozen where it was, it
  // would hang in the sky.
  if (physicsOn_ && IsMine() && !grounded && body() && !body()->isKinematic) {
    Invoke("DisablePhysics", 1.0f);
    return;
  }
  EnablePhysics(false);
}

void PlaneController::OnSeated(CharacterMotor* driver) {
  if (IsMine()) CancelInvoke("DisablePhysics");
  EnablePhysics(driver && driver->isMine());
  if (propeller) propeller->StartRotating();
  ShowEngine();
  if (engineSound && !engineSound->isPlaying()) engineSound->Play();
}

Sequence PlaneController::LeaveSequence() {
  isBusyByPlayer = false;
  liftForce = -1.0f;
  delta = vec2(0.0f);
  if (propeller) propeller->Stop();
  if (engineSound) engineSound->Stop();
  co_await WaitSeconds{kLeaveWait};
  const bool mine = IsMine();
  if (!isBusyByPlayer && mine)
    DisablePhysics();
  else if (isBusyByPlayer && !mine)
    EnablePhysics(false);
}

}  // namespace roost
