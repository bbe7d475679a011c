/*
 * Turns sideways dragging into a spin speed, applied to the model in each Update. A drag starts
 * only with a press inside the rectangle, but then goes on outside it until release. After that
 * the last speed fades out.
 */
#include "menus/zone_model_rotate.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/mathf.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace roost {

ROOST_COMPONENT_IMPL(ZoneModelRotate)

void ZoneModelRotate::Describe(TypeBuilder<ZoneModelRotate>& t) {
  t.Field("model", &ZoneModelRotate::model)
      .Field("sensitivity", &ZoneModelRotate::sensitivity)
      .Field("lerpSpeed", &ZoneModelRotate::lerpSpeed);
}

// The mouse, or else the first finger.
bool ZoneModelRotate::PressBegan(vec2& at) const {
  const Input& in = context().Get<Input>();
  if (in.GetMouseButtonDown(0)) return at = in.mousePosition(), true;
  if (in.touchCount() > 0 && in.GetTouch(0).phase == TouchPhase::Began) return at = in.GetTouch(0).position, true;
  return false;
}

bool ZoneModelRotate::Held(vec2& at) const {
  const Input& in = context().Get<Input>();
  if (in.GetMouseButton(0)) return at = in.mousePosition(), true;
  if (in.touchCount() > 0) {
    const Touch& t = in.GetTouch(0);
    // A touch that has ended or been cancelled counts as released, though it is still listed.
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return at = t.position, true;
  }
  return false;
}

void ZoneModelRotate::Update() {
  vec2 at{0.0f};
  if (!dragging_ && PressBegan(at)) {
    RectTransform* zone = gameObject().GetComponent<RectTransform>();
    if (zone && zone->ContainsScreenPoint(at)) {
      dragging_ = true;
      lastX_ = at.x;
      // A new press stops what is left of the former spin.
      speed_ = 0.0f;
    }
  } else if (dragging_) {
    if (Held(at)) {
      // Moving 10 pixels right at 0.2 gives -2 degrees for this frame. Holding still gives 0, so a
      // pause before release leaves no spin.
      speed_ = -(at.x - lastX_) * sensitivity;
      lastX_ = at.x;
    } else {
      dragging_ = false;
    }
  }
  if (!dragging_) {
    // At 0.02 s and a lerpSpeed of 5, k is 0.1 and the speed loses a tenth. The clamp keeps a long
    // frame from overshooting zero.
    const float k = std::clamp(context().time().deltaTime * lerpSpeed, 0.0f, 1.0f);
    speed_ += (0.0f - speed_) * k;
  }
  if (model && speed_ != 0.0f) model->transform().Rotate(vec3(0.0f, 1.0f, 0.0f), speed_, Space::World);
}

}  // namespace roost
