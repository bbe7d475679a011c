/*
 * Exposes the capsule's fields to the type registry and packs its dimensions, axis and center as
 * shape parameters.
 */
#include "platform/physics/capsule_collider.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(CapsuleCollider)

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.Field<bool>("isTrigger", &CapsuleCollider::isTrigger)
      .Field<vec3>("center", &CapsuleCollider::center)
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

void CapsuleCollider::ShapeParams(float out[8]) const {
  // The axis index travels as a float, so direction 1 becomes 1.0; slots 6 and 7 keep the caller's
  // values.
  out[0] = radius, out[1] = height, out[2] = static_cast<float>(direction);
  out[3] = center.x, out[4] = center.y, out[5] = center.z;
}

}  // namespace roost
