/*
 * Filters and records what Bullet finds, in two stages. Bullet first asks needsCollision about
 * each broadphase candidate, which rejects whole objects cheaply; contacts on the survivors reach
 * addSingleResult, which looks up the collider that was hit and judges it again on its own. Rays
 * and sweeps either keep the closest hit or, given a vector, collect them all, while overlaps
 * gather distinct colliders. Options such as skipRoot and scope are plain fields with defaults, to
 * be set between construction and the Bullet call.
 */
#pragma once
// Bullet callbacks behind the queries: they filter by layer mask and the
// trigger option, map hits on compound bodies back to their colliders, and
// can skip one object's own colliders (a capsule sweeping out of itself).

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/engine/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/world_impl.h"

namespace roost::physics_detail {

// Is this collider one a query may report?
inline bool QueryAccepts(const Collider* c, int mask, bool triggers, const Transform* skipRoot) {
  // The addSingleResult methods pass on what ColliderAt returns without checking it, so null is
  // answered here.
  if (!c) return false;
  if (c->isTrigger && !triggers) return false;
  if (!layermask::Contains(mask, c->gameObject().layer())) return false;
  // The root's own transform is compared separately from IsChildOf, so colliders on the root and
  // on its descendants are both left out.
  if (skipRoot && (&c->transform() == skipRoot || c->transform().IsChildOf(skipRoot))) return false;
  return true;
}

// Could a hit on this object be reported at all? Answering before the narrow
// phase spares solving against shapes whose hits would be thrown away: the
// caster's own parts and colliders on masked layers. A body counts when any
// of its colliders could, and each hit is still judged by the collider hit.
inline bool ObjectMayReport(const WorldObject& o, int mask, bool triggers, const Transform* skipRoot) {
  // Objects other than bodies have one collider to ask. A body with one masked and one accepted
  // child passes here, and a hit on the masked child is then refused in addSingleResult. A body
  // without children is not reported.
  if (o.kind != ObjectKind::Body) return QueryAccepts(o.single, mask, triggers, skipRoot);
  for (const Collider* c : o.children)
    if (QueryAccepts(c, mask, triggers, skipRoot)) return true;
  return false;
}

inline bool ProxyAccepts(const btBroadphaseProxy* proxy, bool triggers, const btCollisionObject* skip) {
  auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (obj == skip) return false;
  auto* o = static_cast<const WorldObject*>(obj->getUserPointer());
  // Objects without a user pointer have no WorldObject behind them. Refusing them here is what
  // lets ObjectOf dereference the pointer unchecked.
  if (!o) return false;
  if (o->isTrigger() && !triggers) return false;
  return true;
}

// Which objects a scoped query looks at.
inline bool InScope(const WorldObject& o, QueryScope scope) {
  switch (scope) {
    case QueryScope::Fixed: return WorldImpl::FixedWorld(o);
    case QueryScope::Moving: return !WorldImpl::FixedWorld(o);
    default: return true;
  }
}

// Call only after ProxyAccepts has returned true for the same proxy; a missing user pointer would
// be dereferenced here.
inline const WorldObject& ObjectOf(const btBroadphaseProxy* proxy) {
  return *static_cast<const WorldObject*>(
      static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

struct RayQuery : btCollisionWorld::RayResultCallback {
  RayQuery(const WorldImpl&, const btVector3& f, const btVector3& t, float len, int m, bool trig,
           std::vector<RaycastHit>* allHits)
      : from(f), to(t), length(len), mask(m), triggers(trig), all(allHits) {}

  // Replaces Bullet's own group and mask test rather than adding to it, so what a ray sees depends
  // on these checks alone.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ProxyAccepts(proxy, triggers, skip)) return false;
    const WorldObject& o = ObjectOf(proxy);
    if (skipCharacters && o.kind == ObjectKind::Character) return false;
    if (!InScope(o, scope)) return false;
    return ObjectMayReport(o, mask, triggers, skipRoot);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    auto* o = static_cast<const WorldObject*>(r.m_collisionObject->getUserPointer());
    // For a compound, Bullet puts the child's index in m_triangleIndex, which ColliderAt turns
    // back into a collider. A shape that sends no such info gets -1.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = o->ColliderAt(index);
    // Returning the unchanged fraction leaves the ray as long as it was, so things behind a
    // refused collider can still be hit.
    if (!QueryAccepts(c, mask, triggers, skipRoot)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    RaycastHit h;
    h.point = FromBt(from.lerp(to, r.m_hitFraction));
    h.normal = FromBt(n.normalized());
    // The fraction runs from 0 at from to 1 at to: 0.25 along a ray of length 40 is 10.
    h.distance = r.m_hitFraction * length;
    h.collider = c;
    // When collecting, neither the fraction nor m_collisionObject is updated, so hasHit() stays
    // false and callers must look at the vector instead.
    if (all) {
      all->push_back(h);
      return m_closestHitFraction;
    }
    // Shortening the ray makes Bullet pass over anything farther, so the last hit stored in best
    // is the closest. hasHit() reads m_collisionObject, which is why it is set here too.
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = h;
    return r.m_hitFraction;
  }

  btVector3 from, to;
  float length;
  int mask;
  bool triggers;
  std::vector<RaycastHit>* all;
  const btCollisionObject* skip = nullptr;
  const Transform* skipRoot = nullptr;
  bool skipCharacters = false;
  QueryScope scope = QueryScope::All;
  RaycastHit best;
};

struct SweepQuery : btCollisionWorld::ConvexResultCallback {
  SweepQuery(const WorldImpl&, const btVector3& d, float len, int m, bool trig, std::vector<RaycastHit>* allHits)
      : dir(d), length(len), mask(m), triggers(trig), all(allHits) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ProxyAccepts(proxy, triggers, skip)) return false;
    const WorldObject& o = ObjectOf(proxy);
    if (!ObjectMayReport(o, mask, triggers, skipRoot)) return false;
    // An empty accept lets everything through. It runs last, so it only sees objects that passed
    // the other filters.
    return !accept || accept(o);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    auto* o = static_cast<const WorldObject*>(r.m_hitCollisionObject->getUserPointer());
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = o->ColliderAt(index);
    if (!QueryAccepts(c, mask, triggers, skipRoot)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    n.safeNormalize();
    // Surfaces the shape moves away from, or already overlapped at the
    // start, do not stop it.
    if (n.dot(dir) > 1e-4f) return m_closestHitFraction;
    // Fraction 0 means contact at the very start. With skipStartOverlaps off, such a hit is kept
    // at distance 0 and stops the sweep.
    if (r.m_hitFraction <= 0.0f && skipStartOverlaps) return m_closestHitFraction;
    RaycastHit h;
    // Despite its name, Bullet fills m_hitPointLocal with a world position for sweeps, so it needs
    // no transform.
    h.point = FromBt(r.m_hitPointLocal);
    h.normal = FromBt(n);
    h.distance = r.m_hitFraction * length;
    h.collider = c;
    if (all) {
      all->push_back(h);
      return m_closestHitFraction;
    }
    // For sweeps hasHit() tests whether this fraction is below 1, so no collision object has to be
    // stored as it is for rays.
    m_closestHitFraction = r.m_hitFraction;
    best = h;
    return r.m_hitFraction;
  }

  btVector3 dir;
  float length;
  int mask;
  bool triggers;
  std::vector<RaycastHit>* all;
  const btCollisionObject* skip = nullptr;
  const Transform* skipRoot = nullptr;
  bool skipStartOverlaps = true;
  // Extra say on whole objects (the character capsule skips some).
  std::function<bool(const WorldObject&)> accept;
  RaycastHit best;
};

struct OverlapQuery : btCollisionWorld::ContactResultCallback {
  OverlapQuery(const WorldImpl&, const btCollisionObject* p, int m, bool trig, std::vector<Collider*>& out, bool first)
      : probe(p), mask(m), triggers(trig), found(out), firstOnly(first) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Once something is found, other objects are refused before any narrow phase work. The object
    // being tested at that moment can still add more than one collider.
    if (firstOnly && !found.empty()) return false;
    return ProxyAccepts(proxy, triggers, skip) && InScope(ObjectOf(proxy), scope) &&
           ObjectMayReport(ObjectOf(proxy), mask, triggers, skipRoot);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // A positive distance is a gap, not an overlap; exactly touching counts.
    if (cp.getDistance() > 0.0f) return 0;
    // Bullet may pass the probe as either of the pair, so the other object and the index that
    // belongs to it are picked by comparing pointers.
    const bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObject* other = firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
    int index = firstIsProbe ? index1 : index0;
    auto* o = static_cast<const WorldObject*>(other->getUserPointer());
    if (!o) return 0;
    Collider* c = o->ColliderAt(index);
    if (!QueryAccepts(c, mask, triggers, skipRoot)) return 0;
    // One collider can produce many contact points, but callers expect it once.
    if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }

  const btCollisionObject* probe;
  int mask;
  bool triggers;
  std::vector<Collider*>& found;
  bool firstOnly;
  const btCollisionObject* skip = nullptr;
  const Transform* skipRoot = nullptr;
  QueryScope scope = QueryScope::All;
};

}  // namespace roost::physics_detail
