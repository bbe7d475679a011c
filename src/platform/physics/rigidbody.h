#pragma once
// A simulated body. Dynamic bodies move their object at each fixed step;
// kinematic bodies follow their object and push dynamic ones. The colliders
// of the object and its children (down to the next body) form its shape.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"
#include "platform/physics/physics_types.h"

namespace roost {

namespace physics_detail {
struct WorldObject;
}

class Rigidbody : public Component {
  ROOST_COMPONENT(Rigidbody)
 public:
  static void Describe(TypeBuilder<Rigidbody>& t);

  // Authored; changes are picked up at the next fixed step.
  float mass = 1.0f;
  float drag = 0.0f;          // linear slow-down per second
  float angularDrag = 0.05f;  // angular slow-down per second
  bool useGravity = true;
  bool isKinematic = false;
  int constraints = constraints::None;  // constraints:: flags
  bool interpolate = false;
  vec3 centerOfMass{0.0f};  // in the object's own frame
  float friction = 0.6f;
  float bounciness = 0.0f;

  vec3 velocity() const;
  void SetVelocity(const vec3& v);
  vec3 angularVelocity() const;  // radians per second, world axes
  void SetAngularVelocity(const vec3& w);
  vec3 position() const;
  quat rotation() const;
  vec3 worldCenterOfMass() const;
  // Velocity of the body at a world point.
  vec3 GetPointVelocity(const vec3& worldPoint) const;

  void AddForce(const vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const vec3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const vec3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const vec3& force, const vec3& worldPoint, ForceMode mode = ForceMode::Force);
  // Pushes away from `position`, weaker with distance, nothing beyond
  // `radius` (0: any distance). `upwardsModifier` lowers the apparent centre
  // of the blast so bodies are thrown up as well as out.
  void AddExplosionForce(float force, const vec3& position, float radius, float upwardsModifier = 0.0f,
                         ForceMode mode = ForceMode::Force);

  // Kinematic bodies glide there over the next step; dynamic ones jump.
  void MovePosition(const vec3& p);
  void MoveRotation(const quat& r);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // The pose to draw between fixed steps (the last step's pose unless
  // `interpolate` is set).
  vec3 interpolatedPosition() const;
  quat interpolatedRotation() const;

  void OnEnable() override;
  void OnDisable() override;

  // Physics use.
  physics_detail::WorldObject* worldObject_ = nullptr;

 private:
  void ApplyForce(const vec3& force, const vec3* worldPoint, ForceMode mode);
};

}  // namespace roost
