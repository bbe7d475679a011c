/*
 * Turns the target's pose and velocity into a damped camera pose, one step per LateUpdate.
 * SetTarget picks the settings and the follow mode and then resets the smoothing state; Enable
 * puts the camera at its settled pose. Follow reads the look input, eases the look direction, the
 * forward and up axes and the target position, and derives the camera's position and rotation from
 * them. Those eased values carry over between frames, so a new target needs the Reset or the view
 * would drift over from the old one.
 */
#include "vehicles/car_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "vehicles/plane_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(CarCamera)

void CarCamera::Describe(TypeBuilder<CarCamera>& t) {
  t.Inherit<BaseCamera>();
  t.Field("stayFlat", &CarCamera::stayFlat)
      .Field("positionLag", &CarCamera::positionLag)
      .Field("rotationLag", &CarCamera::rotationLag)
      .Field("targetLag", &CarCamera::targetLag)
      .Field("speedLagFactor", &CarCamera::speedLagFactor);
}

namespace {
// A per-step easing factor made independent of the frame length (the
// factors were tuned for 0.02 s steps).
float StepFactor(float perStep, float dt) { return 1.0f - std::pow(1.0f - perStep, dt / 0.02f); }
vec3 Flat(const vec3& v) { return vec3(v.x, 0.0f, v.z); }
}  // namespace

void CarCamera::SetTarget(Transform* target) {
  target_ = target ? &target->gameObject() : nullptr;
  followPitch_ = false;
  if (target) {
    if (auto* car = target->gameObject().GetComponent<CarController>()) camParams = car->camFollowSettings;
    // A plane is chased along its climbs and dives as well, but never
    // rolled with it.
    if (auto* plane = target->gameObject().GetComponent<PlaneController>()) {
      // Read after the car's settings, so a plane's win if the target has both. A target with
      // neither keeps the previous camParams.
      camParams = plane->camFollowSettings;
      followPitch_ = true;
    }
  }
  Reset();
}

vec3 CarCamera::TargetForward(const Transform& t) const {
  if (followPitch_) {
    // Half the plane's climb or dive, so the ground stays in sight; straight
    // up or down the heading comes from the plane's belly.
    const vec3 f = t.forward();
    // Pitched straight up, the belly faces the old heading; in a vertical dive the top does, which
    // the sign of f.y accounts for.
    const vec3 heading = std::abs(f.y) > 0.98f ? Flat(-t.up() * f.y) : Flat(f);
    if (glm::dot(heading, heading) < 1e-8f) return forwardLook_;
    // A 30 degree climb has f.y = 0.5 and gives a 15 degree look. The clamp keeps rounding just
    // past 1 from making asin return NaN.
    const float half = 0.5f * std::asin(std::clamp(f.y, -1.0f, 1.0f));
    return mathf::Normalized(mathf::Normalized(heading) * std::cos(half) + mathf::kUp * std::sin(half));
  }
  return stayFlat ? mathf::Normalized(Flat(t.forward())) : t.forward();
}

vec3 CarCamera::TargetUp(const Transform& t) const { return stayFlat || followPitch_ ? mathf::kUp : t.up(); }

void CarCamera::Reset() {
  Transform* t = target();
  if (!t) return;
  forwardLook_ = TargetForward(*t);
  upLook_ = TargetUp(*t);
  smoothedTargetPos_ = t->position();
  positionVelocity_ = vec3(0.0f);
  // lookDir_ is relative to the looker rotation, so +z means straight ahead of the target and not
  // a world direction.
  lookDir_ = vec3(0, 0, 1);
}

void CarCamera::Enable() {
  SetEnabled(true);
  if (Camera* c = Camera::main(context())) {
    c->transform().SetParent(nullptr, true);
    c->nearClipPlane = 0.3f;
    c->fieldOfView = 60.0f;
  }
  Reset();
  lookYaw_ = 0.0f;
  // Start where the chase would settle, not where the on-foot camera was.
  if (Transform* t = target(); t && Camera::main(context())) {
    Camera* c = Camera::main(context());
    const quat looker = mathf::LookRotation(forwardLook_, upLook_);
    // The default settings start the camera 7.12 behind and 2.94 above the target.
    const vec3 at = smoothedTargetPos_ + looker * (-lookDir_ * camParams.diastance + vec3(0, camParams.height, 0));
    c->transform().SetPositionAndRotation(at, looker * mathf::Euler(camParams.angle, 0, 0));
  }
}

void CarCamera::Disable() { SetEnabled(false); }

void CarCamera::LateUpdate() { Follow(context().time().deltaTime); }

void CarCamera::ReadLook(float dt) {
  float turn = 0.0f;
  // Mouse movement is added without dt, while the stick is a rate: full deflection turns 120
  // degrees a second.
  if (context().screen().cursorLocked) turn += context().Get<Input>().GetAxisRaw("Mouse X") * lookSpeed;
  if (Gamepad* gp = context().TryGet<Gamepad>(); gp && gp->connected()) turn += gp->rightStick().x * 120.0f * dt;
  if (turn != 0.0f) {
    lookYaw_ = std::fmod(lookYaw_ + turn, 360.0f);
    lookIdle_ = 0.0f;
    return;
  }
  lookIdle_ += dt;
  if (lookIdle_ > lookReturn) lookYaw_ = mathf::MoveTowardsAngle(lookYaw_, 0.0f, 180.0f * dt);
}

void CarCamera::Follow(float dt) {
  Transform* t = target();
  Camera* c = Camera::main(context());
  if (!t || !c || !t->gameObject().activeInHierarchy() || dt <= 0.0f) return;
  Transform& cam = c->transform();
  ReadLook(dt);

  const vec3 targetForward = TargetForward(*t);
  const vec3 targetUp = TargetUp(*t);
  // The look direction turns about the vertical the short way round, so
  // the back view swings round rather than passing through the car.
  const float wantedYaw =
      (xInputAxis == 0.0f && yInputAxis == 0.0f ? 0.0f : mathf::kRad2Deg * std::atan2(xInputAxis, yInputAxis)) +
      lookYaw_;
  const float yaw = mathf::kRad2Deg * std::atan2(lookDir_.x, lookDir_.z);
  const float newYaw = yaw + mathf::DeltaAngle(yaw, wantedYaw) * StepFactor(0.1f, dt);
  lookDir_ = vec3(std::sin(newYaw * mathf::kDeg2Rad), 0.0f, std::cos(newYaw * mathf::kDeg2Rad));
  // A 0.02 s step gives 0.05; a 0.04 s step gives 1 - 0.95 * 0.95 = 0.0975, the same as two short
  // ones.
  const float k = StepFactor(0.05f, dt);
  if (mathf::Magnitude(targetForward) > 1e-4f)
    forwardLook_ = mathf::Normalized(mathf::Lerp(forwardLook_, targetForward, k));
  upLook_ = mathf::Normalized(mathf::Lerp(upLook_, targetUp, k));
  const quat looker = mathf::LookRotation(forwardLook_, upLook_);
  smoothedTargetPos_ =
      mathf::Lerp(smoothedTargetPos_, t->position(), std::clamp(dt / std::max(targetLag, 0.05f), 0.0f, 1.0f));

  const Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>();
  // A kinematic body counts as standing still, so a frozen car gets neither the longer distance
  // nor the speed lag.
  const vec3 velocity = rb && !rb->isKinematic ? rb->velocity() : vec3(0.0f);
  const float speed = mathf::Magnitude(velocity);
  // With the defaults, a speed of 20 stretches 7.12 by a tenth to about 7.83.
  const float distance = camParams.diastance * (1.0f + camParams.speedDistanceK * speed / 100.0f);
  vec3 desired = smoothedTargetPos_ + looker * (-lookDir_ * distance + vec3(0.0f, camParams.height, 0.0f));
  const vec3 flat = Flat(velocity);
  // At speed 20 the camera trails another 0.8 behind along the ground velocity. The second test
  // avoids normalizing a nearly vertical motion.
  if (speed > 1.0f && glm::dot(flat, flat) > 0.1f) desired -= mathf::Normalized(flat) * speed * speedLagFactor;

  cam.SetPosition(mathf::SmoothDamp(cam.position(), desired, positionVelocity_, std::max(positionLag, 0.05f), dt));
  const quat look = mathf::LookRotation(looker * lookDir_, looker * mathf::kUp);
  quat rot = mathf::Slerp(cam.rotation(), look, dt / std::max(rotationLag, 0.05f));
  // A car's view is pulled to the authored pitch after the slerp; a plane's keeps the pitch that
  // follows its climb. DeltaAngle goes the short way, so 350 to 0 is +10.
  if (stayFlat && !followPitch_) {
    vec3 e = mathf::EulerAngles(rot);
    e.x += mathf::DeltaAngle(e.x, camParams.angle) * std::clamp(dt / rotationLag, 0.0f, 1.0f);
    rot = mathf::Euler(e.x, e.y, e.z);
  }
  cam.SetRotation(rot);
}

}  // namespace roost
