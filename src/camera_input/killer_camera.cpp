/*
 * Moves the main camera through a timed pull-back, then a fixed view of a target. SetTarget
 * detaches the camera and starts LookEffect, whose lookingFX flag keeps LateUpdate idle until the
 * sequence ends, so only one of them moves the camera.
 */
#include "camera_input/killer_camera.h"

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/render/camera.h"

namespace roost {

ROOST_COMPONENT_IMPL(KillerCamera)

void KillerCamera::Describe(TypeBuilder<KillerCamera>&) {}

Camera* KillerCamera::cam() const { return Camera::main(context()); }

void KillerCamera::SetTarget(Transform* t) {
  if (Camera* c = cam()) c->transform().SetParent(nullptr, true);
  target = t ? &t->gameObject() : nullptr;
  StopSequence(fx_);
  fx_ = StartSequence(LookEffect());
}

Sequence KillerCamera::LookEffect() {
  lookingFX = true;
  Camera* c = cam();
  if (c) {
    Transform& t = c->transform();
    const vec3 from = t.position();
    const quat fromRot = t.rotation();
    // Since toRot looks along from - to, the camera ends up facing its old position; with a level
    // start it tilts down about 13 degrees (0.65 over 2.9).
    const vec3 to = from - t.forward() * 2.9f + vec3(0.0f, 0.65f, 0.0f);
    const quat toRot = mathf::LookRotation(from - to);
    for (float e = 0.0f; e < 0.4f;) {
      co_await NextFrame{};
      e += context().time().deltaTime;
      const float k = mathf::Clamp01(e / 0.4f);
      if (Camera* c2 = cam())
        c2->transform().SetPositionAndRotation(mathf::Lerp(from, to, k), mathf::Lerp(fromRot, toRot, k));
    }
  }
  co_await WaitSeconds{0.4f};
  lookingFX = false;
}

void KillerCamera::LateUpdate() {
  GameObject* t = target.get();
  Camera* c = cam();
  if (lookingFX || !t || !c) return;
  const vec3 p = t->transform().position();
  // The offset is in world axes, so a turning target doesn't swing the view.
  c->transform().SetPosition(p + vec3(-3.0f, 1.92f, 0.0f));
  c->transform().LookAt(p + vec3(0.0f, 1.47f, 0.0f));
}

void KillerCamera::Enable() {
  SetEnabled(true);
  if (Camera* c = cam()) c->transform().SetParent(nullptr, true);
}

void KillerCamera::Disable() {
  SetEnabled(false);
  target = nullptr;
  // A stopped sequence never reaches its last line, so lookingFX must be cleared by hand.
  StopSequence(fx_);
  lookingFX = false;
}

}  // namespace roost
