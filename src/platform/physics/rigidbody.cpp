/*
 * Passes velocity, force and sleep calls from the component on to its Bullet body. Enabling
 * registers the component with the physics world and disabling removes it; in between, the methods
 * fetch the body through Built, which flushes pending changes first. Without a body, readers fall
 * back to zero or to the transform, and writers do nothing. Position and rotation are instead read
 * and set on the transform, while the interpolated pair blends two poses kept in the world object.
 */
#include "platform/physics/rigidbody.h"

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/world_impl.h"

namespace roost {

using namespace physics_detail;

ROOST_COMPONENT_IMPL(Rigidbody)

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("constraints", &Rigidbody::constraints)
      .Field("interpolate", &Rigidbody::interpolate)
      .Field("centerOfMass", &Rigidbody::centerOfMass)
      .Field("friction", &Rigidbody::friction)
      .Field("bounciness", &Rigidbody::bounciness);
}

void Rigidbody::OnEnable() { ImplOf(context()).AddBody(this); }
void Rigidbody::OnDisable() { ImplOf(context()).RemoveBody(this); }

// The Bullet body, built if it is waiting to be (a body just added).
static btRigidBody* Built(const Rigidbody& rb) {
  WorldObject* o = rb.worldObject_;
  if (!o) return nullptr;
  // Even a plain read such as velocity() can get here and flush the world's pending changes.
  // rigid() is asked afterwards, since the body may not exist before.
  if (o->dirty) ImplOf(rb.context()).Flush();
  return o->rigid();
}

vec3 Rigidbody::velocity() const {
  btRigidBody* b = Built(*this);
  return b ? FromBt(b->getLinearVelocity()) : vec3(0.0f);
}

void Rigidbody::SetVelocity(const vec3& v) {
  btRigidBody* b = Built(*this);
  if (!b || isKinematic) return;
  // The linear factor is 0 on locked axes: a factor of (1,0,1) turns (3,5,0) into (3,0,0).
  b->setLinearVelocity(ToBt(v) * b->getLinearFactor());
  // Setting a zero velocity does not wake a sleeping body.
  if (mathf::SqrMagnitude(v) > 0.0f) b->activate(true);
}

vec3 Rigidbody::angularVelocity() const {
  btRigidBody* b = Built(*this);
  return b ? FromBt(b->getAngularVelocity()) : vec3(0.0f);
}

void Rigidbody::SetAngularVelocity(const vec3& w) {
  btRigidBody* b = Built(*this);
  if (!b || isKinematic) return;
  b->setAngularVelocity(ToBt(w) * b->getAngularFactor());
  if (mathf::SqrMagnitude(w) > 0.0f) b->activate(true);
}

vec3 Rigidbody::position() const { return transform().position(); }
quat Rigidbody::rotation() const { return transform().rotation(); }

vec3 Rigidbody::worldCenterOfMass() const {
  btRigidBody* b = Built(*this);
  return b ? FromBt(b->getCenterOfMassPosition()) : transform().TransformPoint(centerOfMass);
}

vec3 Rigidbody::GetPointVelocity(const vec3& p) const {
  btRigidBody* b = Built(*this);
  // p is a world position; Bullet wants the offset from the centre of mass, and adds the spin's
  // share at that offset to the linear velocity.
  return b ? FromBt(b->getVelocityInLocalPoint(ToBt(p) - b->getCenterOfMassPosition())) : vec3(0.0f);
}

void Rigidbody::ApplyForce(const vec3& force, const vec3* worldPoint, ForceMode mode) {
  btRigidBody* b = Built(*this);
  if (!b || isKinematic) return;
  btVector3 f = ToBt(force);
  // The mass-free modes multiply by this to cancel Bullet's division by mass: at mass 2, an
  // acceleration of 3 is applied as a force of 6.
  const float m = std::max(mass, 1e-4f);
  // Without a point the offset is zero, so the push goes through the centre of mass and adds no
  // spin.
  btVector3 rel = worldPoint ? ToBt(*worldPoint) - b->getCenterOfMassPosition() : btVector3(0, 0, 0);
  switch (mode) {
    case ForceMode::Force: b->applyForce(f, rel); break;
    case ForceMode::Acceleration: b->applyForce(f * m, rel); break;
    case ForceMode::Impulse: b->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: b->applyImpulse(f * m, rel); break;
  }
  b->activate(true);
}

void Rigidbody::AddForce(const vec3& force, ForceMode mode) { ApplyForce(force, nullptr, mode); }
void Rigidbody::AddRelativeForce(const vec3& force, ForceMode mode) {
  ApplyForce(transform().TransformDirection(force), nullptr, mode);
}
void Rigidbody::AddForceAtPosition(const vec3& force, const vec3& p, ForceMode mode) { ApplyForce(force, &p, mode); }

void Rigidbody::AddTorque(const vec3& torque, ForceMode mode) {
  btRigidBody* b = Built(*this);
  if (!b || isKinematic) return;
  btVector3 t = ToBt(torque);
  // Mass-free modes go through the inertia so they change the spin directly.
  btMatrix3x3 inertia = b->getInvInertiaTensorWorld();
  // An inverse inertia with a zero determinant cannot be inverted, so identity stands in and the
  // product below stays finite.
  bool invertible = inertia.determinant() != 0.0f;
  btMatrix3x3 I = invertible ? inertia.inverse() : btMatrix3x3::getIdentity();
  switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    case ForceMode::Acceleration: b->applyTorque(I * t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    // This mode adds to the spin itself, without the inertia, and the angular factor masks locked
    // axes.
    case ForceMode::VelocityChange: b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor()); break;
  }
  b->activate(true);
}

void Rigidbody::AddRelativeTorque(const vec3& torque, ForceMode mode) {
  AddTorque(transform().TransformDirection(torque), mode);
}

void Rigidbody::AddExplosionForce(float force, const vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  btRigidBody* b = Built(*this);
  if (!b || isKinematic) return;
  vec3 c = FromBt(b->getCenterOfMassPosition());
  vec3 d = c - position;
  float dist = mathf::Magnitude(d);
  if (radius > 0.0f && dist > radius) return;
  // Falls off linearly from 1 at the blast centre to 0 at the edge: 4 away with radius 10 gives
  // 0.6. A radius of 0 or less means no limit and full force at every distance. Distance is taken
  // from the real centre, not the lowered one.
  float falloff = radius > 0.0f ? 1.0f - dist / radius : 1.0f;
  // Lowering the blast centre tips the push upward.
  vec3 from = position - vec3(0.0f, upwardsModifier, 0.0f);
  vec3 dir = mathf::Normalized(c - from);
  // A body centred exactly on the lowered blast point has no direction away from it, so it is
  // pushed straight up.
  if (dir == vec3(0.0f)) dir = mathf::kUp;
  ApplyForce(dir * (force * falloff), nullptr, mode);
}

void Rigidbody::MovePosition(const vec3& p) { transform().SetPosition(p); }
void Rigidbody::MoveRotation(const quat& r) { transform().SetRotation(r); }

void Rigidbody::Sleep() {
  btRigidBody* b = Built(*this);
  if (!b || isKinematic) return;
  // The velocities are cleared as well, so the body does not resume its old motion when it wakes.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (btRigidBody* b = Built(*this)) b->activate(true);
}

bool Rigidbody::IsSleeping() const {
  btRigidBody* b = Built(*this);
  return b && !isKinematic && b->getActivationState() == ISLAND_SLEEPING;
}

vec3 Rigidbody::interpolatedPosition() const {
  WorldObject* o = worldObject_;
  if (!o || !interpolate || !o->dynamic()) return transform().position();
  float a = PhysicsWorld::Of(context()).interpolationAlpha();
  // Blends from the previous pose to the current one: at alpha 0.25, a body that went from 0 to 4
  // is shown at 1. Objects that are not dynamic, or have interpolate off, use the transform as it
  // is.
  return mathf::Lerp(o->prevPos, o->curPos, a);
}

quat Rigidbody::interpolatedRotation() const {
  WorldObject* o = worldObject_;
  if (!o || !interpolate || !o->dynamic()) return transform().rotation();
  float a = PhysicsWorld::Of(context()).interpolationAlpha();
  return mathf::Slerp(o->prevRot, o->curRot, a);
}

}  // namespace roost
