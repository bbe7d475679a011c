/*
 * Places the unparented main camera behind and above its target after the frame's updates, working
 * out distance, yaw and height separately. SetTarget takes the follow settings from the target's
 * HorseController, or keeps the earlier ones if it has none.
 */
#include "vehicles/horse_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/render/camera.h"
#include "vehicles/horse_controller.h"

namespace roost {

ROOST_COMPONENT_IMPL(HorseCamera)

void HorseCamera::Describe(TypeBuilder<HorseCamera>& t) {
  t.Inherit<BaseCamera>();
  t.Field("initNearDistance", &HorseCamera::initNearDistance).Field("distanceDamping", &HorseCamera::distanceDamping);
}

void HorseCamera::SetTarget(Transform* target) {
  target_ = target ? &target->gameObject() : nullptr;
  if (target)
    if (auto* h = target->gameObject().GetComponent<HorseController>()) camFollowSettings = h->camFollowSettings;
  distance = wantedDistance = initNearDistance;
}

void HorseCamera::Enable() {
  SetEnabled(true);
  if (Camera* c = Camera::main(context())) c->transform().SetParent(nullptr, true);
}

void HorseCamera::LateUpdate() {
  GameObject* t = target_.get();
  Camera* c = Camera::main(context());
  if (!t || !c) return;
  // Damped by the physics step, as the horse's own turns are per frame.
  const float dt = context().time().fixedDeltaTime;
  Transform& cam = c->transform();
  const Transform& target = t->transform();
  distance = camFollowSettings.diastance +
             (wantedDistance - camFollowSettings.diastance) * std::clamp(dt * distanceDamping, 0.0f, 1.0f);
  const float camYaw = cam.eulerAngles().y;
  // DeltaAngle goes the short way round: from 350 to 10 degrees is +20, not -340. With a step of
  // 0.02 s the factor is 0.14, so the camera turns 2.8 degrees this frame.
  const float yaw =
      camYaw + mathf::DeltaAngle(camYaw, target.eulerAngles().y) * std::clamp(rotationDamping * dt, 0.0f, 1.0f);
  const vec3 back = mathf::Euler(0.0f, yaw, 0.0f) * vec3(0, 0, 1);
  vec3 p = target.position() - back * distance;
  const float wantedHeight = target.position().y + camFollowSettings.height;
  // The height eases from where the camera is now, while x and z are taken outright.
  p.y = cam.position().y + (wantedHeight - cam.position().y) * std::clamp(7.0f * dt, 0.0f, 1.0f);
  cam.SetPosition(p);
  // LookAt needs the new position and supplies only the yaw; pitch is then replaced by the set
  // angle and roll by zero.
  cam.LookAt(target.position() + vec3(0, camFollowSettings.height, 0));
  const vec3 e = cam.localEulerAngles();
  cam.SetLocalEulerAngles(vec3(camFollowSettings.angle, e.y, 0.0f));
}

}  // namespace roost
