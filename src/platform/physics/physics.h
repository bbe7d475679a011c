/*
 * Passes each call on to the world of whichever context is current at that moment, so nothing is
 * kept here between calls. The templates forward their arguments untouched, which leaves overloads
 * and default values to PhysicsWorld.
 */
#pragma once
// Queries on the current context's physics world, for game code that does
// not keep a world at hand: physics::Raycast(origin, dir, hit, 10, mask).

#include "platform/physics/physics_world.h"

namespace roost::physics {

// Passing a RaycastHit variable selects the overload that fills it in place; without one only the
// yes or no comes back. Braced lists cannot be deduced here, so write vec3 out in full.
template <class... A>
bool Raycast(A&&... a) {
  return PhysicsWorld::Current().Raycast(std::forward<A>(a)...);
}
template <class... A>
auto RaycastAll(A&&... a) {
  return PhysicsWorld::Current().RaycastAll(std::forward<A>(a)...);
}
template <class... A>
int RaycastNonAlloc(A&&... a) {
  return PhysicsWorld::Current().RaycastNonAlloc(std::forward<A>(a)...);
}
template <class... A>
bool Linecast(A&&... a) {
  return PhysicsWorld::Current().Linecast(std::forward<A>(a)...);
}
template <class... A>
bool SphereCast(A&&... a) {
  return PhysicsWorld::Current().SphereCast(std::forward<A>(a)...);
}
template <class... A>
auto SphereCastAll(A&&... a) {
  return PhysicsWorld::Current().SphereCastAll(std::forward<A>(a)...);
}
template <class... A>
int SphereCastNonAlloc(A&&... a) {
  return PhysicsWorld::Current().SphereCastNonAlloc(std::forward<A>(a)...);
}
template <class... A>
bool CapsuleCast(A&&... a) {
  return PhysicsWorld::Current().CapsuleCast(std::forward<A>(a)...);
}
template <class... A>
auto OverlapSphere(A&&... a) {
  return PhysicsWorld::Current().OverlapSphere(std::forward<A>(a)...);
}
template <class... A>
int OverlapSphereNonAlloc(A&&... a) {
  return PhysicsWorld::Current().OverlapSphereNonAlloc(std::forward<A>(a)...);
}
template <class... A>
auto OverlapBox(A&&... a) {
  return PhysicsWorld::Current().OverlapBox(std::forward<A>(a)...);
}
template <class... A>
auto OverlapCapsule(A&&... a) {
  return PhysicsWorld::Current().OverlapCapsule(std::forward<A>(a)...);
}
template <class... A>
int OverlapCapsuleNonAlloc(A&&... a) {
  return PhysicsWorld::Current().OverlapCapsuleNonAlloc(std::forward<A>(a)...);
}
// Unlike OverlapSphere, which searches every layer by default, this skips layer 2 unless a mask is
// given, so the two can disagree about the same sphere.
template <class... A>
bool CheckSphere(A&&... a) {
  return PhysicsWorld::Current().CheckSphere(std::forward<A>(a)...);
}
template <class... A>
bool CheckCapsule(A&&... a) {
  return PhysicsWorld::Current().CheckCapsule(std::forward<A>(a)...);
}
inline void IgnoreCollision(Collider* a, Collider* b, bool ignore = true) {
  PhysicsWorld::Current().IgnoreCollision(a, b, ignore);
}
// Layers outside 0 to 31 are silently ignored.
inline void IgnoreLayerCollision(int a, int b, bool ignore = true) {
  PhysicsWorld::Current().IgnoreLayerCollision(a, b, ignore);
}

}  // namespace roost::physics
