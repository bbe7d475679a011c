#pragma once
// An upright capsule moved by the game rather than by forces: Move() slides it
// along colliders, climbs steps up to `stepOffset`, refuses slopes steeper than
// `slopeLimit` and reports whether it stands on the ground. Other bodies see
// it as a solid capsule unless `detectCollisions` is off.

#include "platform/physics/collider.h"

namespace roost {

namespace collision_flags {
constexpr int None = 0;
constexpr int Sides = 1;
constexpr int Above = 2;
constexpr int Below = 4;
}  // namespace collision_flags

class CharacterController : public Collider {
  ROOST_COMPONENT(CharacterController)
 public:
  static void Describe(TypeBuilder<CharacterController>& t);

  // Authored.
  float height = 2.0f;
  float radius = 0.5f;
  float slopeLimit = 45.0f;  // degrees
  float stepOffset = 0.3f;
  float skinWidth = 0.02f;
  float minMoveDistance = 0.0f;
  bool detectCollisions = true;
  int collisionMask = layermask::Everything;  // layers that block the capsule

  // Moves by `motion` (world units); returns collision_flags of what it touched.
  int Move(const vec3& motion);
  // Moves at `speed` for this frame with gravity; true when grounded.
  bool SimpleMove(const vec3& speed);

  bool isGrounded() const { return grounded_; }
  int collisionFlags() const { return flags_; }
  // Actual movement of the last Move divided by the frame time.
  vec3 velocity() const { return velocity_; }
  // World position of the capsule's centre.
  vec3 capsuleCenter() const;

  ShapeKind shapeKind() const override { return ShapeKind::Character; }
  void ShapeParams(float out[8]) const override;
  void OnDisable() override;

 private:
  vec3 velocity_{0.0f};
  int flags_ = 0;
  bool grounded_ = false;
  float simpleFallSpeed_ = 0.0f;
};

}  // namespace roost
