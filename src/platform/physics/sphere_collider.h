#pragma once
// A sphere of `radius` around `center`, scaled by the object's largest axis.

#include "platform/physics/collider.h"

namespace roost {

class SphereCollider : public Collider {
  ROOST_COMPONENT(SphereCollider)
 public:
  static void Describe(TypeBuilder<SphereCollider>& t);

  float radius = 0.5f;

  ShapeKind shapeKind() const override { return ShapeKind::Sphere; }
  void ShapeParams(float out[8]) const override;
};

}  // namespace roost
