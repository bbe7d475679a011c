/*
 * Turns an object by a steady angular rate scaled by frame time, for as long as the component
 * stays enabled.
 */
#include "vehicles/rotate_objest.h"

#include "platform/engine/context.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(RotateObjest)

void RotateObjest::Describe(TypeBuilder<RotateObjest>& t) {
  t.Field("angles", &RotateObjest::angles)
      .Method("StartRotating", &RotateObjest::StartRotating)
      .Method("Stop", &RotateObjest::Stop);
}

void RotateObjest::Update() {
  const vec3 step = angles * context().time().deltaTime;
  // Multiplying on the right turns it about its own axes: 720 degrees a second over 0.02 s adds
  // 14.4 degrees.
  transform().SetLocalRotation(transform().localRotation() * mathf::Euler(step.x, step.y, step.z));
}

}  // namespace roost
