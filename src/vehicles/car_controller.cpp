/*
 * Runs a wheeled vehicle in one of two states: simulated, with wheels, gravity and a dynamic body,
 * or frozen, with a kinematic body, a supporting box and the clone assist enabled. EnablePhysics
 * does the switching; start, seating, leaving and the timed DisablePhysics lead to it. On the
 * owner, FixedUpdate hands the driver's commands to the wheeled vehicle, and the stream carries
 * pose, steer and signed squared speed. A reader passes the pose to the smooth move and the two
 * numbers to the clone assist.
 */
#include "vehicles/car_controller.h"

#include <cmath>

#include "character/character_motor.h"
#include "match/hud_link.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/vehicle_wheel.h"
#include "platform/physics/wheeled_vehicle.h"
#include "vehicles/car_clone_assist.h"
#include "vehicles/rotate_objest.h"
#include "vehicles/smooth_move.h"

namespace roost {

ROOST_COMPONENT_IMPL(CarController)
ROOST_COMPONENT_IMPL(MotoController)
ROOST_COMPONENT_IMPL(PlaneCarController)

void CarCamParams::Describe(RecordBuilder<CarCamParams>& r) {
  r.Field("height", &CarCamParams::height)
      .Field("diastance", &CarCamParams::diastance)
      .Field("angle", &CarCamParams::angle)
      .Field("speedDistanceK", &CarCamParams::speedDistanceK);
}

void CarController::Describe(TypeBuilder<CarController>& t) {
  t.Inherit<Vehicle>();
  t.Field("maxSpeed", &CarController::maxSpeed)
      .Field("camFollowSettings", &CarController::camFollowSettings)
      .Field("FrontWheels", &CarController::frontWheelsObject)
      .Field("BackWheels", &CarController::backWheelsObject)
      .Field("mainCollider", &CarController::mainCollider)
      .Field("engineSound", &CarController::engineSound);
}

void MotoController::Describe(TypeBuilder<MotoController>& t) { t.Inherit<CarController>(); }

void PlaneCarController::Describe(TypeBuilder<PlaneCarController>& t) {
  t.Inherit<CarController>();
  t.Field("rotor", &PlaneCarController::rotor);
}

void PlaneCarController::Awake() {
  if (rotor) rotor->Stop();
  CarController::Awake();
}

void PlaneCarController::OnSeated(CharacterMotor* driver) {
  CarController::OnSeated(driver);
  if (rotor) rotor->StartRotating();
}

Sequence PlaneCarController::LeaveSequence() {
  // This override is a plain function and not a coroutine, so the rotor stops at the call itself;
  // the caller gets the base's sequence, with its wait, to run.
  if (rotor) rotor->Stop();
  return CarController::LeaveSequence();
}

namespace {
IVehicleHealthView* HealthViewOf(GameObject& g) { return g.GetComponentInChildren<IVehicleHealthView>(true); }
}  // namespace

void CarController::Awake() {
  Vehicle::Awake();
  frontWheels = frontWheelsObject ? &frontWheelsObject->transform() : nullptr;
  backWheels = backWheelsObject ? &backWheelsObject->transform() : nullptr;
  vp = gameObject().GetComponent<WheeledVehicle>();
  carCloneAssist = gameObject().GetComponent<CarCloneAssist>();
  smoothMove = gameObject().GetComponent<SmoothMove>();
  if (!mainCollider) mainCollider = gameObject().GetComponent<BoxCollider>();
  // A frozen car rests on this box between its wheels instead of on
  // simulated springs.
  float radius = 0.35f, height = 0.0f;
  // The radius falls back in steps: the first front pivot's wheel, then the vehicle's first wheel,
  // then 0.35.
  if (vp && !vp->wheels().empty()) radius = vp->wheels()[0]->radius;
  if (frontWheels && frontWheels->childCount() > 0) {
    Transform* w = frontWheels->children()[0];
    radius =
        w->gameObject().GetComponent<VehicleWheel>() ? w->gameObject().GetComponent<VehicleWheel>()->radius : radius;
    height = transform().InverseTransformPoint(w->position()).y;
  }
  const vec3 box = mainCollider ? mainCollider->size : vec3(1.8f, 1.0f, 4.0f);
  underCollider = gameObject().AddComponent<BoxCollider>();
  underCollider->center = vec3(0.0f, height, 0.0f);
  // A 1.8 by 1 by 4 main box and a 0.35 radius give 0.612 by 0.7 by 2.4. Centred at wheel height,
  // the box reaches down as far as the wheels do.
  underCollider->size = vec3(0.34f * box.x, 2.0f * radius, 0.6f * box.z);
  underCollider->SetEnabled(false);
}

void CarController::OnStarted() {
  EnablePhysics(IsMine());
  // This must follow EnablePhysics, which cancels pending DisablePhysics calls before it schedules
  // its own after 4 seconds. The shorter 2 second call then freezes an unused car first.
  if (IsMine()) Invoke("DisablePhysics", kStartFreeze);
  if (IVehicleHealthView* h = HealthViewOf(gameObject())) h->UpdateView(hp_, maxHP);
}

float CarController::CurrentSpeed() const { return vp ? vp->speed() : 0.0f; }
float CarController::CurrentSpeedSqr() const { return vp ? vp->sqrSpeed() : 0.0f; }

// ---- each frame -------------------------------------------------------------------------

void CarController::Update() {
  const bool mine = IsMine();
  // isClone still holds the previous frame's answer here, so a difference from IsMine marks a
  // change of owner. It is updated afterwards, which makes the transfer call run once per change.
  if (isClone && mine)
    OnOwnerTransfer(false);
  else if (!isClone && !mine)
    OnOwnerTransfer(true);
  isClone = !mine;
  // The driver hears the engine rise with its revolutions (clones pitch it
  // from the streamed speed).
  if (engineSound && vp && physicsOn_ && isBusyByPlayer) {
    // The pitch runs from 0.7 at idle to 1.6 at maxRpm. The floor of 1 avoids a division by zero
    // when both limits are equal.
    const float span = std::max(vp->maxRpm - vp->idleRpm, 1.0f);
    engineSound->pitch = 0.7f + 0.9f * std::clamp((vp->engineRpm() - vp->idleRpm) / span, 0.0f, 1.0f);
  }
}

void CarController::FixedUpdate() {
  if (IsMine()) MoveCar();
  LimitCarSpeed();
}

void CarController::MoveCar() {
  if (!vp) return;
  if (Alive() && isBusyByPlayer) {
    vp->accelInput = accel;
    vp->brakeInput = brake;
    vp->steerInput = steer;
    vp->handBrakeInput = ebrake;
  } else {
    // Nobody at the wheel: the car holds itself.
    vp->accelInput = 0.0f;
    vp->brakeInput = 0.0f;
    // The steer input is not written here, so it keeps the last value it was given.
    vp->handBrakeInput = kDriverlessBrake;
  }
}

void CarController::LimitCarSpeed() {
  Rigidbody* rb = body();
  if (!vp || !rb || !physicsOn_ || rb->isKinematic) return;
  if (vp->sqrSpeed() <= maxSpeed * maxSpeed) return;
  const vec3 v = rb->velocity();
  const float len = mathf::Magnitude(v);
  // The whole velocity is scaled, falling included: with maxSpeed 20, (24, 0, 18) of length 30
  // becomes (16, 0, 12). The length test guards the division.
  rb->SetVelocity(len < 1e-5f ? vec3(0.0f) : v / len * maxSpeed);
}

// ---- physics on and off ------------------------------------------------------------------

void CarController::EnablePhysics(bool enable) {
  physicsOn_ = enable;
  // The assist runs exactly when the simulated wheels do not, so the two do not both turn the
  // wheel models.
  if (carCloneAssist) carCloneAssist->SetEnabled(!enable);
  if (vp) vp->SetEnabled(enable);
  for (Transform* list : {frontWheels, backWheels})
    if (list)
      for (Transform* pivot : list->children())
        if (auto* w = pivot->gameObject().GetComponent<VehicleWheel>()) w->SetEnabled(enable);
  // Off, the car is a frozen body the stream (or nothing) places.
  if (Rigidbody* rb = body()) {
    rb->isKinematic = !enable;
    rb->useGravity = enable;
  }
  if (underCollider) underCollider->SetEnabled(!enable);
  if (carCloneAssist) carCloneAssist->OnPhysicsToggle(enable);
  if (enable && IsMine()) {
    // Waking the car again restarts the idle countdown; without the cancel an earlier timer could
    // freeze it too soon.
    CancelInvoke("DisablePhysics");
    Invoke("DisablePhysics", kIdleFreeze);
  }
  if (engineSound) {
    if (enable && isBusyByPlayer)
      engineSound->Play();
    else if (!enable)
      engineSound->Stop();
  }
}

void CarController::DisablePhysics() {
  // The timer may run out after someone has sat down, so an occupied car stays awake.
  if (isBusyByPlayer) return;
  EnablePhysics(false);
  if (carCloneAssist) carCloneAssist->StopEngineSound(true);
}

// ---- seat ----------------------------------------------------------------------------

void CarController::OnSeated(CharacterMotor* driver) {
  // If the driver is local too, EnablePhysics below arms the timer again; DisablePhysics then does
  // nothing as long as the seat is taken.
  if (IsMine()) CancelInvoke("DisablePhysics");
  // The driver's own peer runs the car from here on.
  if (driver && driver->isMine()) EnablePhysics(true);
  if (engineSound && !engineSound->isPlaying()) engineSound->Play();
  if (carCloneAssist) carCloneAssist->StopEngineSound(false);
}

Sequence CarController::LeaveSequence() {
  isBusyByPlayer = false;
  ebrake = 1.0f;
  accel = brake = 0.0f;
  RemoveTeamIndicator();
  if (carCloneAssist) carCloneAssist->StopEngineSound(true);
  if (engineSound) engineSound->Stop();
  co_await WaitSeconds{kLeaveWait};
  const bool mine = IsMine();
  // Both facts are read after the wait, since the seat or the owner may have changed during it.
  // The car freezes if it is ours and empty, or if it is occupied and owned elsewhere.
  if ((!isBusyByPlayer && mine) || (isBusyByPlayer && !mine)) EnablePhysics(false);
}

void CarController::OnHpShown() {
  if (IVehicleHealthView* h = HealthViewOf(gameObject())) {
    h->UpdateView(hp_, maxHP);
    if (hp_ == 0.0f) h->Show(false);  // the wreck shows no bar
  }
}

// ---- ramming -----------------------------------------------------------------------------

void CarController::OnCollisionEnter(const Collision& c) {
  // The owner alone judges a ram, so one contact is not counted by several peers. The threshold is
  // a squared speed: 4 means 2 units a second.
  if (!IsMine() || !c.collider || CurrentSpeedSqr() < kRamSqrSpeed) return;
  GameObject& other = c.collider->gameObject();
  if (!other.CompareTag("Player")) return;
  auto* victim = other.GetComponentInParent<CharacterMotor>();
  if (!victim || victim->isMine()) return;
  // Once hit, the character is passed through, so one contact is one hit.
  if (mainCollider) PhysicsWorld::Of(context()).IgnoreCollision(mainCollider, c.collider, true);
  if (CharacterMotor* d = myDriver.get(); d && isBusyByPlayer) {
    // A damage receiver on the struck object takes the hit; otherwise it goes straight to the
    // character.
    if (auto* r = other.GetComponent<IDamageReciver>())
      r->Damage(kRamDamage, d->ViewId());
    else
      victim->ApplyDamage(kRamDamage, d->ViewId());
  }
}

// ---- stream ----------------------------------------------------------------------------------

void CarController::OnSerializeWrite(net::StreamWriter& out) {
  float speedValue = vp ? vp->sqrSpeed() : 0.0f;
  if (vp && vp->accelInput == 0.0f && vp->brakeInput != 0.0f) speedValue = -speedValue;  // reversing
  // OnSerializeRead must take these in the same order. The speed is squared and signed: reversing
  // at 10 is sent as -100, and CarCloneAssist takes the root back to -10.
  out << transform().position() << transform().rotation() << (vp ? vp->steerInput : 0.0f) << speedValue;
}

void CarController::OnSerializeRead(net::StreamReader& in) {
  vec3 pos;
  quat rot;
  float steerValue = 0.0f, speedValue = 0.0f;
  in >> pos >> rot >> steerValue >> speedValue;
  if (in.failed()) return;
  // A pose that is not a place (not finite, or no rotation) is dropped
  // rather than shown.
  const float q = glm::dot(rot, rot);
  // One NaN or infinite coordinate makes the sum non-finite, so one test covers all three. q is
  // the squared length, 1 for a proper rotation; the lower bound also keeps a zero quaternion out
  // of normalize.
  if (!std::isfinite(pos.x + pos.y + pos.z) || !std::isfinite(q) || q < 0.5f || q > 2.0f) return;
  rot = glm::normalize(rot);
  if (smoothMove) smoothMove->AddStreamPack(pos, rot);
  if (carCloneAssist) {
    // A bad steer or speed becomes 0 without losing the pose, which has already been accepted.
    carCloneAssist->steer = std::isfinite(steerValue) ? std::clamp(steerValue, -1.0f, 1.0f) : 0.0f;
    carCloneAssist->speed = std::isfinite(speedValue) ? speedValue : 0.0f;
  }
}

}  // namespace roost
