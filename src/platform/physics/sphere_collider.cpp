/*
 * Registers the sphere's settings and packs them for shape building: radius in slot 0, centre in
 * slots 3 to 5, the other slots left untouched.
 */
#include "platform/physics/sphere_collider.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(SphereCollider)

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) {
  t.Field<bool>("isTrigger", &SphereCollider::isTrigger)
      .Field<vec3>("center", &SphereCollider::center)
      .Field("radius", &SphereCollider::radius);
}

void SphereCollider::ShapeParams(float out[8]) const {
  out[0] = radius;
  out[3] = center.x, out[4] = center.y, out[5] = center.z;
}

}  // namespace roost
