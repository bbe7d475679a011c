#pragma once
// A capsule of total `height` and `radius` around `center`, its axis along
// the object's x (0), y (1) or z (2) axis.

#include "platform/physics/collider.h"

namespace roost {

class CapsuleCollider : public Collider {
  ROOST_COMPONENT(CapsuleCollider)
 public:
  static void Describe(TypeBuilder<CapsuleCollider>& t);

  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;

  ShapeKind shapeKind() const override { return ShapeKind::Capsule; }
  void ShapeParams(float out[8]) const override;
};

}  // namespace roost
