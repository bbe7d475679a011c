#pragma once
// The base of every collision shape. A collider joins the rigid body found on
// its object or a parent (triggers stay separate volumes that follow it);
// without one it is static. The object's layer decides what it meets and
// which queries see it.

#include <cstdint>

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"
#include "platform/physics/physics_types.h"

namespace roost {

namespace physics_detail {
struct WorldObject;
struct ShapeKey;
}  // namespace physics_detail

class Rigidbody;

enum class ShapeKind { Box, Sphere, Capsule, Mesh, Character };

class Collider : public Component {
 public:
  // Authored.
  bool isTrigger = false;
  vec3 center{0.0f};  // in the object's own frame

  // The rigid body this collider moves with (null: static).
  Rigidbody* attachedRigidbody() const;
  // World-space box around the shape, as last simulated.
  Bounds bounds() const;
  virtual ShapeKind shapeKind() const = 0;

  void OnEnable() override;
  void OnDisable() override;

  // Physics use.
  physics_detail::WorldObject* worldObject_ = nullptr;
  int childIndex_ = -1;      // index in the body's compound shape, -1 when standalone
  uint32_t serial_ = 0;      // unique per world, for contact bookkeeping
  float builtKey_[12] = {};  // shape parameters the simulation was built with
  // Packs the parameters that need a rebuild when they change.
  virtual void ShapeParams(float out[8]) const = 0;
};

}  // namespace roost
