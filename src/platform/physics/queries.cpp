// Ray casts, shape sweeps and overlap tests against layer masks.

#include <algorithm>
#include <cmath>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/query_callbacks.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world_impl.h"

namespace roost {

using namespace physics_detail;

namespace {

// An infinite distance becomes kMaxQueryDistance, which keeps origin + dir * len finite: infinity
// times a zero direction component would give NaN end points. Negative distances become 0.
float ClampDistance(float d) { return std::clamp(d, 0.0f, kMaxQueryDistance); }

void SortHits(std::vector<RaycastHit>& hits) {
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

// Sorts before cutting, so a short span keeps the nearest hits: with 5 hits and room for 3, the
// farthest 2 are dropped and 3 is returned. The result counts what was written, not what was
// found, and hits is reordered in place.
int CopyHits(std::vector<RaycastHit>& hits, std::span<RaycastHit> out) {
  SortHits(hits);
  int n = static_cast<int>(std::min(hits.size(), out.size()));
  std::copy_n(hits.begin(), n, out.begin());
  return n;
}

// There is no distance to sort by here, so a span that is too small receives the colliders Bullet
// happened to report first. A return value equal to out.size() may mean that more were found.
int CopyColliders(const std::vector<Collider*>& found, std::span<Collider*> out) {
  int n = static_cast<int>(std::min(found.size(), out.size()));
  std::copy_n(found.begin(), n, out.begin());
  return n;
}

}  // namespace

// ---- rays -----------------------------------------------------------------

bool PhysicsWorld::Raycast(const vec3& origin, const vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggers triggers) {
  // Flush builds bodies that are still waiting to be built, so it has to run before the ray or the
  // ray would test a stale world.
  impl_->Flush();
  vec3 dir = mathf::Normalized(direction);
  // No direction means no ray: the call is a miss and hit keeps its old contents.
  if (dir == vec3(0.0f)) return false;
  float len = ClampDistance(maxDistance);
  // dir has length 1, so a hit fraction times len is a world distance: with len 50, a hit at
  // fraction 0.2 is 10 away. The null last argument makes RayQuery keep just the closest hit.
  RayQuery q(*impl_, ToBt(origin), ToBt(origin + dir * len), len, layerMask, impl_->HitTriggers(triggers), nullptr);
  impl_->world->rayTest(q.from, q.to, q);
  if (!q.hasHit()) return false;
  hit = q.best;
  return true;
}

bool PhysicsWorld::RaycastPast(const Transform& caster, const vec3& origin, const vec3& direction, RaycastHit& hit,
                               float maxDistance, int layerMask, QueryTriggers triggers) {
  impl_->Flush();
  vec3 dir = mathf::Normalized(direction);
  if (dir == vec3(0.0f)) return false;
  float len = ClampDistance(maxDistance);
  RayQuery q(*impl_, ToBt(origin), ToBt(origin + dir * len), len, layerMask, impl_->HitTriggers(triggers), nullptr);
  // Must be set before rayTest, which reads it while filtering. It covers colliders on the
  // caster's transform and its descendants, not those on its parents or siblings.
  q.skipRoot = &caster;
  impl_->world->rayTest(q.from, q.to, q);
  if (!q.hasHit()) return false;
  hit = q.best;
  return true;
}

bool PhysicsWorld::Raycast(const vec3& origin, const vec3& direction, float maxDistance, int layerMask,
                           QueryTriggers triggers) {
  RaycastHit h;
  return Raycast(origin, direction, h, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const vec3& origin, const vec3& direction, float maxDistance,
                                                 int layerMask, QueryTriggers triggers) {
  impl_->Flush();
  std::vector<RaycastHit> hits;
  vec3 dir = mathf::Normalized(direction);
  if (dir == vec3(0.0f)) return hits;
  float len = ClampDistance(maxDistance);
  // Passing &hits switches RayQuery to collecting: it then leaves the ray at full length, so
  // colliders behind the first one are reported too.
  RayQuery q(*impl_, ToBt(origin), ToBt(origin + dir * len), len, layerMask, impl_->HitTriggers(triggers), &hits);
  impl_->world->rayTest(q.from, q.to, q);
  SortHits(hits);
  return hits;
}

int PhysicsWorld::RaycastNonAlloc(const vec3& origin, const vec3& direction, std::span<RaycastHit> out,
                                  float maxDistance, int layerMask, QueryTriggers triggers) {
  impl_->Flush();
  vec3 dir = mathf::Normalized(direction);
  if (dir == vec3(0.0f)) return 0;
  float len = ClampDistance(maxDistance);
  // hitScratch belongs to the world and is shared by the NonAlloc casts, so its storage is reused
  // between calls. It is cleared first and copied out before another cast can refill it.
  auto& hits = impl_->hitScratch;
  hits.clear();
  RayQuery q(*impl_, ToBt(origin), ToBt(origin + dir * len), len, layerMask, impl_->HitTriggers(triggers), &hits);
  impl_->world->rayTest(q.from, q.to, q);
  return CopyHits(hits, out);
}

bool PhysicsWorld::Linecast(const vec3& start, const vec3& end, RaycastHit& hit, int layerMask,
                            QueryTriggers triggers) {
  // Raycast normalises end - start itself, so this separate length is what stops the ray at end:
  // from (0,0,0) to (0,3,4) it is 5. A line longer than kMaxQueryDistance is cut off there.
  float len = mathf::Distance(start, end);
  if (len <= 0.0f) return false;
  return Raycast(start, end - start, hit, len, layerMask, triggers);
}

bool PhysicsWorld::Linecast(const vec3& start, const vec3& end, int layerMask, QueryTriggers triggers) {
  RaycastHit h;
  return Linecast(start, end, h, layerMask, triggers);
}

// ---- sweeps ---------------------------------------------------------------

static bool Sweep(WorldImpl& w, const btConvexShape& shape, const vec3& origin, const quat& rot, const vec3& direction,
                  float maxDistance, int mask, bool triggers, std::vector<RaycastHit>* all, RaycastHit* best) {
  // Shared by the sphere and capsule casts. Pass all to collect the hits unsorted, or best to
  // receive the nearest one; best is written through without a check when all is null.
  w.Flush();
  vec3 dir = mathf::Normalized(direction);
  if (dir == vec3(0.0f)) return false;
  float len = ClampDistance(maxDistance);
  // dir goes in normalised because SweepQuery compares it with surface normals to drop surfaces
  // the shape is leaving.
  SweepQuery q(w, ToBt(dir), len, mask, triggers, all);
  btTransform from = ToBt(origin, rot), to = ToBt(origin + dir * len, rot);
  w.world->convexSweepTest(&shape, from, to, q, 0.0f);
  // all must be empty on entry, since this looks at the whole vector rather than at what this
  // sweep added.
  if (all) return !all->empty();
  if (!q.hasHit()) return false;
  *best = q.best;
  return true;
}

bool PhysicsWorld::SphereCast(const vec3& origin, float radius, const vec3& direction, RaycastHit& hit,
                              float maxDistance, int layerMask, QueryTriggers triggers) {
  // The floor keeps a zero or negative radius from giving a degenerate shape.
  btSphereShape s(std::max(radius, 0.001f));
  return Sweep(*impl_, s, origin, mathf::kIdentity, direction, maxDistance, layerMask, impl_->HitTriggers(triggers),
               nullptr, &hit);
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(const vec3& origin, float radius, const vec3& direction,
                                                    float maxDistance, int layerMask, QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  btSphereShape s(std::max(radius, 0.001f));
  Sweep(*impl_, s, origin, mathf::kIdentity, direction, maxDistance, layerMask, impl_->HitTriggers(triggers), &hits,
        nullptr);
  SortHits(hits);
  return hits;
}

int PhysicsWorld::SphereCastNonAlloc(const vec3& origin, float radius, const vec3& direction, std::span<RaycastHit> out,
                                     float maxDistance, int layerMask, QueryTriggers triggers) {
  auto& hits = impl_->hitScratch;
  // Cleared here because Sweep does not do it: with a zero direction Sweep returns early, and hits
  // from an earlier call would be copied out.
  hits.clear();
  btSphereShape s(std::max(radius, 0.001f));
  Sweep(*impl_, s, origin, mathf::kIdentity, direction, maxDistance, layerMask, impl_->HitTriggers(triggers), &hits,
        nullptr);
  return CopyHits(hits, out);
}

// A capsule between two sphere centres: Bullet's capsules run along y.
static void CapsuleBetween(const vec3& p1, const vec3& p2, vec3& mid, quat& rot, float& halfSegment) {
  // Bullet centres a capsule on its origin, so the midpoint becomes the position and rot turns y
  // onto the axis. For p1 (0,0,0) and p2 (4,0,0), mid is (2,0,0), halfSegment is 2 and rot carries
  // up to +x.
  mid = (p1 + p2) * 0.5f;
  vec3 axis = p2 - p1;
  halfSegment = mathf::Magnitude(axis) * 0.5f;
  // Points that nearly coincide have no usable axis. Identity is enough, as a capsule with no
  // straight part is a sphere.
  rot = halfSegment > 1e-6f ? mathf::FromToRotation(mathf::kUp, axis) : mathf::kIdentity;
}

bool PhysicsWorld::CapsuleCast(const vec3& point1, const vec3& point2, float radius, const vec3& direction,
                               RaycastHit& hit, float maxDistance, int layerMask, QueryTriggers triggers) {
  vec3 mid;
  quat rot;
  float half;
  CapsuleBetween(point1, point2, mid, rot, half);
  // btCapsuleShape takes the distance between the sphere centres, not the overall height: centres
  // 2 apart with radius 0.5 make a capsule 3 long from tip to tip.
  btCapsuleShape s(std::max(radius, 0.001f), half * 2.0f);
  return Sweep(*impl_, s, mid, rot, direction, maxDistance, layerMask, impl_->HitTriggers(triggers), nullptr, &hit);
}

int PhysicsWorld::CapsuleCastNonAlloc(const vec3& point1, const vec3& point2, float radius, const vec3& direction,
                                      std::span<RaycastHit> out, float maxDistance, int layerMask,
                                      QueryTriggers triggers) {
  vec3 mid;
  quat rot;
  float half;
  CapsuleBetween(point1, point2, mid, rot, half);
  btCapsuleShape s(std::max(radius, 0.001f), half * 2.0f);
  auto& hits = impl_->hitScratch;
  hits.clear();
  Sweep(*impl_, s, mid, rot, direction, maxDistance, layerMask, impl_->HitTriggers(triggers), &hits, nullptr);
  return CopyHits(hits, out);
}

// ---- overlaps -------------------------------------------------------------

static void Overlap(WorldImpl& w, btCollisionShape& shape, const vec3& center, const quat& rot, int mask, bool triggers,
                    std::vector<Collider*>& found, bool firstOnly, QueryScope scope = QueryScope::All) {
  w.Flush();
  // Emptied here, so callers can hand in colliderScratch just as the last query left it.
  found.clear();
  // The probe is a temporary that is not added to the world. contactTest only borrows it and its
  // shape, so both can live on the stack for the length of the call.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(ToBt(center, rot));
  OverlapQuery q(w, &probe, mask, triggers, found, firstOnly);
  q.scope = scope;
  w.world->contactTest(&probe, q);
}

bool PhysicsWorld::RaycastScoped(QueryScope scope, const vec3& origin, const vec3& direction, RaycastHit& hit,
                                 float maxDistance, int layerMask, QueryTriggers triggers) {
  impl_->Flush();
  vec3 dir = mathf::Normalized(direction);
  if (dir == vec3(0.0f)) return false;
  float len = ClampDistance(maxDistance);
  RayQuery q(*impl_, ToBt(origin), ToBt(origin + dir * len), len, layerMask, impl_->HitTriggers(triggers), nullptr);
  // Filtering by scope happens during the ray, so a Fixed ray passes through moving objects and
  // can report what lies behind them. Checking the nearest hit afterwards could not do that.
  q.scope = scope;
  impl_->world->rayTest(q.from, q.to, q);
  if (!q.hasHit()) return false;
  hit = q.best;
  return true;
}

int PhysicsWorld::OverlapCapsuleScoped(QueryScope scope, const vec3& point0, const vec3& point1, float radius,
                                       std::span<Collider*> out, int layerMask, QueryTriggers triggers) {
  vec3 mid;
  quat rot;
  float half;
  CapsuleBetween(point0, point1, mid, rot, half);
  btCapsuleShape s(std::max(radius, 0.001f), half * 2.0f);
  Overlap(*impl_, s, mid, rot, layerMask, impl_->HitTriggers(triggers), impl_->colliderScratch, false, scope);
  return CopyColliders(impl_->colliderScratch, out);
}

int PhysicsWorld::OverlapBoxScoped(QueryScope scope, const vec3& center, const vec3& halfExtents,
                                   std::span<Collider*> out, int layerMask, QueryTriggers triggers) {
  // abs accepts extents given with negative signs, and the floor gives flat boxes some thickness:
  // (-2, 0, 1) becomes (2, 0.001, 1).
  btBoxShape s(ToBt(glm::max(glm::abs(halfExtents), vec3(0.001f))));
  Overlap(*impl_, s, center, mathf::kIdentity, layerMask, impl_->HitTriggers(triggers), impl_->colliderScratch, false,
          scope);
  return CopyColliders(impl_->colliderScratch, out);
}

uint32_t PhysicsWorld::fixedWorldStamp() const {
  // Pending changes are applied first, so the stamp read next is not taken while some are still
  // waiting.
  impl_->Flush();
  return impl_->staticGeneration;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const vec3& center, float radius, int layerMask,
                                                   QueryTriggers triggers) {
  std::vector<Collider*> found;
  btSphereShape s(std::max(radius, 0.001f));
  Overlap(*impl_, s, center, mathf::kIdentity, layerMask, impl_->HitTriggers(triggers), found, false);
  return found;
}

int PhysicsWorld::OverlapSphereNonAlloc(const vec3& center, float radius, std::span<Collider*> out, int layerMask,
                                        QueryTriggers triggers) {
  btSphereShape s(std::max(radius, 0.001f));
  Overlap(*impl_, s, center, mathf::kIdentity, layerMask, impl_->HitTriggers(triggers), impl_->colliderScratch, false);
  return CopyColliders(impl_->colliderScratch, out);
}

std::vector<Collider*> PhysicsWorld::OverlapBox(const vec3& center, const vec3& halfExtents, const quat& orientation,
                                                int layerMask, QueryTriggers triggers) {
  std::vector<Collider*> found;
  btBoxShape s(ToBt(glm::max(glm::abs(halfExtents), vec3(0.001f))));
  Overlap(*impl_, s, center, orientation, layerMask, impl_->HitTriggers(triggers), found, false);
  return found;
}

int PhysicsWorld::OverlapBoxNonAlloc(const vec3& center, const vec3& halfExtents, std::span<Collider*> out,
                                     const quat& orientation, int layerMask, QueryTriggers triggers) {
  btBoxShape s(ToBt(glm::max(glm::abs(halfExtents), vec3(0.001f))));
  Overlap(*impl_, s, center, orientation, layerMask, impl_->HitTriggers(triggers), impl_->colliderScratch, false);
  return CopyColliders(impl_->colliderScratch, out);
}

std::vector<Collider*> PhysicsWorld::OverlapCapsule(const vec3& point0, const vec3& point1, float radius, int layerMask,
                                                    QueryTriggers triggers) {
  std::vector<Collider*> found;
  vec3 mid;
  quat rot;
  float half;
  CapsuleBetween(point0, point1, mid, rot, half);
  btCapsuleShape s(std::max(radius, 0.001f), half * 2.0f);
  Overlap(*impl_, s, mid, rot, layerMask, impl_->HitTriggers(triggers), found, false);
  return found;
}

int PhysicsWorld::OverlapCapsuleNonAlloc(const vec3& point0, const vec3& point1, float radius, std::span<Collider*> out,
                                         int layerMask, QueryTriggers triggers) {
  vec3 mid;
  quat rot;
  float half;
  CapsuleBetween(point0, point1, mid, rot, half);
  btCapsuleShape s(std::max(radius, 0.001f), half * 2.0f);
  Overlap(*impl_, s, mid, rot, layerMask, impl_->HitTriggers(triggers), impl_->colliderScratch, false);
  return CopyColliders(impl_->colliderScratch, out);
}

bool PhysicsWorld::CheckSphere(const vec3& center, float radius, int layerMask, QueryTriggers triggers) {
  btSphereShape s(std::max(radius, 0.001f));
  // The final true asks for any one collider: OverlapQuery turns further objects away once it has
  // found something, so this can do less work than OverlapSphere.
  Overlap(*impl_, s, center, mathf::kIdentity, layerMask, impl_->HitTriggers(triggers), impl_->colliderScratch, true);
  return !impl_->colliderScratch.empty();
}

bool PhysicsWorld::CheckCapsule(const vec3& start, const vec3& end, float radius, int layerMask,
                                QueryTriggers triggers) {
  vec3 mid;
  quat rot;
  float half;
  CapsuleBetween(start, end, mid, rot, half);
  btCapsuleShape s(std::max(radius, 0.001f), half * 2.0f);
  Overlap(*impl_, s, mid, rot, layerMask, impl_->HitTriggers(triggers), impl_->colliderScratch, true);
  return !impl_->colliderScratch.empty();
}

bool PhysicsWorld::CheckBox(const vec3& center, const vec3& halfExtents, const quat& orientation, int layerMask,
                            QueryTriggers triggers) {
  btBoxShape s(ToBt(glm::max(glm::abs(halfExtents), vec3(0.001f))));
  Overlap(*impl_, s, center, orientation, layerMask, impl_->HitTriggers(triggers), impl_->colliderScratch, true);
  return !impl_->colliderScratch.empty();
}

// ---- static geometry ------------------------------------------------------

void PhysicsWorld::CollectStaticTriangles(int layerMask, std::vector<vec3>& vertices, std::vector<int>& triangles) {
  // Both vectors are appended to, not cleared, so several calls can build up one mesh. Each block
  // below notes vertices.size() as its base before adding, because its indices count from there.
  impl_->Flush();
  auto addBox = [&](const btTransform& t, const btVector3& half) {
    int base = static_cast<int>(vertices.size());
    // The bits of i choose the signs of corner i: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5
    // is binary 101, so (+x, -y, +z). kFaces relies on this numbering.
    for (int i = 0; i < 8; ++i) {
      btVector3 c((i & 1) ? half.x() : -half.x(), (i & 2) ? half.y() : -half.y(), (i & 4) ? half.z() : -half.z());
      vertices.push_back(FromBt(t * c));
    }
    // Faces wound so their normals point out of the box.
    static const int kFaces[12][3] = {{0, 2, 1}, {1, 2, 3}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                      {2, 6, 3}, {3, 6, 7}, {0, 4, 2}, {2, 4, 6}, {1, 3, 5}, {3, 7, 5}};
    for (auto& f : kFaces)
      for (int k = 0; k < 3; ++k) triangles.push_back(base + f[k]);
  };
  for (auto& up : impl_->objects) {
    WorldObject* o = up.get();
    // Keeps solid static objects with a single collider that are in the world and follow nothing.
    // The order matters: single is tested for null before isTrigger is read through it.
    if (o->kind != ObjectKind::Static || !o->single || o->single->isTrigger || o->follows || !o->inWorld) continue;
    Collider* c = o->single;
    if (!layermask::Contains(layerMask, c->gameObject().layer())) continue;
    const btTransform& t = o->object->getWorldTransform();
    // A non-convex mesh gives its own triangles. A convex one goes on to the shape tests below and
    // ends as a bounding box unless its Bullet shape is a box or a sphere.
    if (auto* mc = dynamic_cast<MeshCollider*>(c); mc && !mc->convex && mc->triangles.size() >= 3) {
      int base = static_cast<int>(vertices.size());
      vec3 s = c->transform().lossyScale();
      // t holds rotation and position but no scale, so the collider's scale goes in first: vertex
      // (1,2,0) under scale (2,1,1) reaches t as (2,2,0).
      for (const vec3& v : mc->vertices) vertices.push_back(FromBt(t * ToBt(v * s)));
      const int n = static_cast<int>(mc->vertices.size());
      for (size_t i = 0; i + 2 < mc->triangles.size(); i += 3) {
        int a = mc->triangles[i], b = mc->triangles[i + 1], d = mc->triangles[i + 2];
        // A bad index drops just its own triangle. The check comes before base is added, since
        // afterwards the index could land on another object's vertices.
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
        triangles.push_back(base + a);
        triangles.push_back(base + b);
        triangles.push_back(base + d);
      }
      continue;
    }
    if (auto* box = dynamic_cast<btBoxShape*>(o->shape.get())) {
      // Bullet stores box extents with the collision margin taken off; this getter adds it back to
      // give the full size.
      addBox(t, box->getHalfExtentsWithMargin());
      continue;
    }
    if (auto* sphere = dynamic_cast<btSphereShape*>(o->shape.get())) {
      // A sphere as itself: its bounding box would stand up as sheer walls
      // where a half-buried sphere (a hill) is a slope to walk over.
      constexpr int kRings = 10, kSegments = 16;
      const float r = sphere->getRadius();
      const int base = static_cast<int>(vertices.size());
      // Eleven rings of 16 points, 176 vertices in all, run from the pole at +y (i = 0) to the one
      // at -y (i = 10).
      for (int i = 0; i <= kRings; ++i) {
        const float polar = SIMD_PI * static_cast<float>(i) / kRings;
        for (int j = 0; j < kSegments; ++j) {
          const float az = SIMD_2_PI * static_cast<float>(j) / kSegments;
          btVector3 p(r * std::sin(polar) * std::cos(az), r * std::cos(polar), r * std::sin(polar) * std::sin(az));
          vertices.push_back(FromBt(t * p));
        }
      }
      for (int i = 0; i < kRings; ++i)
        for (int j = 0; j < kSegments; ++j) {
          // a0 and a1 lie on the upper ring, b0 and b1 on the one below, 16 vertices further on.
          // The modulo closes the seam: after j = 15 comes point 0 of the same ring.
          const int a0 = base + i * kSegments + j, a1 = base + i * kSegments + (j + 1) % kSegments;
          const int b0 = a0 + kSegments, b1 = a1 + kSegments;
          // Wound so the normals point out of the sphere.
          triangles.insert(triangles.end(), {a0, a1, b0, a1, b1, b0});
        }
      continue;
    }
    // Other round shapes stand in as their bounding boxes.
    btVector3 mn, mx;
    // Taken at identity, the bounds are in the shape's own space and need not be centred on its
    // origin. Bounds (-1,0,-1) to (1,4,1) give centre (0,2,0) and half extents (1,2,1); applying
    // that offset inside t lets the box turn with the object.
    o->shape->getAabb(btTransform::getIdentity(), mn, mx);
    btTransform centred = t * btTransform(btQuaternion::getIdentity(), (mn + mx) * 0.5f);
    addBox(centred, (mx - mn) * 0.5f);
  }
}

}  // namespace roost
