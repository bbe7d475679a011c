#pragma once
// The simulation of one context: bodies, colliders, contacts and queries.
// It steps at every fixed step of the frame loop (after the components'
// FixedUpdate), writes dynamic bodies back to their objects and then tells
// components about trigger and collision contacts.

#include <memory>
#include <span>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/engine/mathf.h"
#include "platform/physics/physics_types.h"

namespace roost {

class Context;
class Collider;
class Rigidbody;
class Transform;

namespace physics_detail {
struct WorldImpl;
}

class PhysicsWorld : public EngineSystem {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of a context, created and joined to its frame loop on first use.
  static PhysicsWorld& Of(Context& ctx);
  // The world of the current context.
  static PhysicsWorld& Current();

  vec3 gravity() const;
  void SetGravity(const vec3& g);
  // What queries do with triggers when asked for QueryTriggers::UseGlobal.
  bool queriesHitTriggers = true;

  // Layer collision matrix (symmetric); every pair collides by default.
  void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool GetIgnoreLayerCollision(int layerA, int layerB) const;
  // Stops two colliders from touching. Colliders that share a body are
  // simulated as one shape, so the ignore covers both bodies' shapes.
  void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  bool GetIgnoreCollision(const Collider* a, const Collider* b) const;

  // ---- queries -----------------------------------------------------------
  // Directions need not be normalised. Every query sees the world as of the
  // last fixed step plus colliders added since.
  bool Raycast(const vec3& origin, const vec3& direction, RaycastHit& hit, float maxDistance = kMaxQueryDistance,
               int layerMask = layermask::DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool Raycast(const vec3& origin, const vec3& direction, float maxDistance = kMaxQueryDistance,
               int layerMask = layermask::DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);
  // The nearest hit that is not one of `caster`'s own colliders (on it or
  // below it): a ray from inside a body, such as a character's eyes.
  bool RaycastPast(const Transform& caster, const vec3& origin, const vec3& direction, RaycastHit& hit,
                   float maxDistance = kMaxQueryDistance, int layerMask = layermask::DefaultRaycastLayers,
                   QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Every hit along the ray, nearest first.
  std::vector<RaycastHit> RaycastAll(const vec3& origin, const vec3& direction, float maxDistance = kMaxQueryDistance,
                                     int layerMask = layermask::DefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Fills `out` with the nearest hits; returns how many.
  int RaycastNonAlloc(const vec3& origin, const vec3& direction, std::span<RaycastHit> out,
                      float maxDistance = kMaxQueryDistance, int layerMask = layermask::DefaultRaycastLayers,
                      QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool Linecast(const vec3& start, const vec3& end, RaycastHit& hit, int layerMask = layermask::DefaultRaycastLayers,
                QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool Linecast(const vec3& start, const vec3& end, int layerMask = layermask::DefaultRaycastLayers,
                QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Sweeps a sphere; colliders the sphere already overlaps at its start are
  // not reported.
  bool SphereCast(const vec3& origin, float radius, const vec3& direction, RaycastHit& hit,
                  float maxDistance = kMaxQueryDistance, int layerMask = layermask::DefaultRaycastLayers,
                  QueryTriggers triggers = QueryTriggers::UseGlobal);
  std::vector<RaycastHit> SphereCastAll(const vec3& origin, float radius, const vec3& direction,
                                        float maxDistance = kMaxQueryDistance,
                                        int layerMask = layermask::DefaultRaycastLayers,
                                        QueryTriggers triggers = QueryTriggers::UseGlobal);
  int SphereCastNonAlloc(const vec3& origin, float radius, const vec3& direction, std::span<RaycastHit> out,
                         float maxDistance = kMaxQueryDistance, int layerMask = layermask::DefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);
  // Sweeps a capsule whose sphere centres are point1 and point2.
  bool CapsuleCast(const vec3& point1, const vec3& point2, float radius, const vec3& direction, RaycastHit& hit,
                   float maxDistance = kMaxQueryDistance, int layerMask = layermask::DefaultRaycastLayers,
                   QueryTriggers triggers = QueryTriggers::UseGlobal);
  int CapsuleCastNonAlloc(const vec3& point1, const vec3& point2, float radius, const vec3& direction,
                          std::span<RaycastHit> out, float maxDistance = kMaxQueryDistance,
                          int layerMask = layermask::DefaultRaycastLayers,
                          QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Colliders overlapping a volume, each once.
  std::vector<Collider*> OverlapSphere(const vec3& center, float radius, int layerMask = layermask::Everything,
                                       QueryTriggers triggers = QueryTriggers::UseGlobal);
  int OverlapSphereNonAlloc(const vec3& center, float radius, std::span<Collider*> out,
                            int layerMask = layermask::Everything, QueryTriggers triggers = QueryTriggers::UseGlobal);
  std::vector<Collider*> OverlapBox(const vec3& center, const vec3& halfExtents,
                                    const quat& orientation = mathf::kIdentity, int layerMask = layermask::Everything,
                                    QueryTriggers triggers = QueryTriggers::UseGlobal);
  int OverlapBoxNonAlloc(const vec3& center, const vec3& halfExtents, std::span<Collider*> out,
                         const quat& orientation = mathf::kIdentity, int layerMask = layermask::Everything,
                         QueryTriggers triggers = QueryTriggers::UseGlobal);
  std::vector<Collider*> OverlapCapsule(const vec3& point0, const vec3& point1, float radius,
                                        int layerMask = layermask::Everything,
                                        QueryTriggers triggers = QueryTriggers::UseGlobal);
  int OverlapCapsuleNonAlloc(const vec3& point0, const vec3& point1, float radius, std::span<Collider*> out,
                             int layerMask = layermask::Everything, QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool CheckSphere(const vec3& center, float radius, int layerMask = layermask::DefaultRaycastLayers,
                   QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool CheckCapsule(const vec3& start, const vec3& end, float radius, int layerMask = layermask::DefaultRaycastLayers,
                    QueryTriggers triggers = QueryTriggers::UseGlobal);
  bool CheckBox(const vec3& center, const vec3& halfExtents, const quat& orientation = mathf::kIdentity,
                int layerMask = layermask::DefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseGlobal);

  // Queries limited to the fixed world (colliders without a body) or to
  // everything else, for callers that keep what they learn about the fixed
  // world until fixedWorldStamp() moves on.
  bool RaycastScoped(QueryScope scope, const vec3& origin, const vec3& direction, RaycastHit& hit, float maxDistance,
                     int layerMask, QueryTriggers triggers);
  int OverlapCapsuleScoped(QueryScope scope, const vec3& point0, const vec3& point1, float radius,
                           std::span<Collider*> out, int layerMask, QueryTriggers triggers);
  int OverlapBoxScoped(QueryScope scope, const vec3& center, const vec3& halfExtents, std::span<Collider*> out,
                       int layerMask, QueryTriggers triggers);
  // Changes whenever a collider of the fixed world is added, removed,
  // switched, rebuilt or moved.
  uint32_t fixedWorldStamp() const;

  // Triangles of every enabled, non-trigger static collider on the layers of
  // `layerMask`, in world space (the navigation builder walks on these).
  void CollectStaticTriangles(int layerMask, std::vector<vec3>& vertices, std::vector<int>& triangles);

  // Counts, for tests and measurements.
  int objectCount() const;
  int dynamicBodyCount() const;
  // Fraction of a fixed step the frame has run past the last step (0..1).
  float interpolationAlpha() const;

  void OnFixedStep(float dt) override;
  void OnFrameEnd() override;

  physics_detail::WorldImpl& impl() { return *impl_; }
  const physics_detail::WorldImpl& impl() const { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

}  // namespace roost
