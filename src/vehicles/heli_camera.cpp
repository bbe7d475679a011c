/*
 * Parents the main camera to a target transform at zero offset, so it moves and turns with the
 * target without per-frame code. SetTarget and Enable both end in Attach, so either may come
 * first. Disable lets the camera go again.
 */
#include "vehicles/heli_camera.h"

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/render/camera.h"

namespace roost {

ROOST_COMPONENT_IMPL(HeliCamera)

void HeliCamera::Describe(TypeBuilder<HeliCamera>& t) { t.Inherit<BaseCamera>(); }

Transform* HeliCamera::target() const { return target_.get() ? &target_->transform() : nullptr; }

void HeliCamera::SetTarget(Transform* target) {
  target_ = target ? &target->gameObject() : nullptr;
  if (enabled()) Attach();
}

void HeliCamera::Enable() {
  SetEnabled(true);
  Attach();
}

void HeliCamera::Attach() {
  Camera* c = Camera::main(context());
  Transform* t = target();
  if (!c || !t) return;
  c->transform().SetParent(t, false);
  c->transform().SetLocalPosition(vec3(0.0f));
  c->transform().SetLocalRotation(mathf::kIdentity);
}

// A camera that has since been parented elsewhere is left alone; only one still hanging on this
// target is released.
void HeliCamera::Disable() {
  SetEnabled(false);
  // The other cameras place a free camera.
  if (Camera* c = Camera::main(context()); c && c->transform().parent() == target())
    c->transform().SetParent(nullptr, true);
}

}  // namespace roost
