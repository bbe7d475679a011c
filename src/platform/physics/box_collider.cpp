/*
 * Exposes the box's fields to the type registry and packs its size and center as shape parameters.
 */
#include "platform/physics/box_collider.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(BoxCollider)

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) {
  t.Field<bool>("isTrigger", &BoxCollider::isTrigger)
      .Field<vec3>("center", &BoxCollider::center)
      .Field("size", &BoxCollider::size);
}

void BoxCollider::ShapeParams(float out[8]) const {
  // Slots 6 and 7 are not written and keep the caller's values.
  out[0] = size.x, out[1] = size.y, out[2] = size.z;
  out[3] = center.x, out[4] = center.y, out[5] = center.z;
}

}  // namespace roost
