#pragma once
// A box of `size` around `center`, scaled by the object.

#include "platform/physics/collider.h"

namespace roost {

class BoxCollider : public Collider {
  ROOST_COMPONENT(BoxCollider)
 public:
  static void Describe(TypeBuilder<BoxCollider>& t);

  vec3 size{1.0f};

  ShapeKind shapeKind() const override { return ShapeKind::Box; }
  void ShapeParams(float out[8]) const override;
};

}  // namespace roost
