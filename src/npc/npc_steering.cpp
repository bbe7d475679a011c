/*
 * Turns a goal into a horizontal step for one creature by asking the physics world what lies
 * around it. A chase refreshes the grid path, aims at its current waypoint or else at the target,
 * and goes there directly or by a detour point. Either way the direction passes through wall
 * avoidance, which tries the wall's tangents, then a fan of angles, then the most open corridor.
 * These stages share the wall-follow side and its expiry time. Stuck and fall checks run apart
 * from this and end in a forced path or a teleport. Bind must come first, because the other
 * methods use the pointers it stores.
 */
#include "npc/npc_steering.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "npc/npc_raycast_pathfinder.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace roost {

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const vec3 kDown(0, -1, 0);

// One grid search per frame for every creature of a game together.
struct NpcPathBudget {
  int64_t frame = -1;
  int used = 0;
};

float FlatDistSq(const vec3& a, const vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return dx * dx + dz * dz;
}

vec3 Flat(const vec3& v) { return vec3(v.x, 0, v.z); }

}  // namespace

vec3 NpcYaw(const vec3& dir, float degrees) { return mathf::AngleAxis(degrees, mathf::kUp) * dir; }

vec3 NpcFlatNormalized(const vec3& v, float minSqr) {
  const vec3 f = Flat(v);
  const float sq = f.x * f.x + f.z * f.z;
  // minSqr is a squared length, so the default 1e-6 rejects vectors shorter than 0.001. The result
  // is then exactly zero, which lets callers compare it with vec3(0.0f) directly.
  return sq < minSqr ? vec3(0.0f) : f / std::sqrt(sq);
}

vec3 NpcWanderArea::Limit(const vec3& p) const {
  if (!limitWanderToSpawn) return p;
  const vec3 off = Flat(p - spawnPos);
  const float d = glm::length(off);
  // The second test keeps the division below away from a zero length. With the spawn at (0, 5, 0)
  // and radius 18, the point (30, 7, 40) is 50 away and becomes (10.8, 5, 14.4). Points inside the
  // circle keep their own height.
  if (d <= wanderRadius || d < 1e-6f) return p;
  const vec3 q = spawnPos + off / d * wanderRadius;
  return vec3(q.x, spawnPos.y, q.z);
}

// Stores pointers and copies nothing, so the transform, body, capsule and tuning must outlive the
// steering; later changes to the tuning take effect at once. Body and capsule may be null:
// Teleport then only moves the transform, and the capsule getters use stand-by sizes.
void NpcSteering::Bind(Transform& self, Rigidbody* body, CapsuleCollider* capsule, const NpcSteeringTuning& tuning) {
  ctx_ = &self.gameObject().context();
  self_ = &self;
  body_ = body;
  capsule_ = capsule;
  t_ = &tuning;
  lastStuckPos = self.position();
  navPathWaypoints.reserve(NpcRaycastPathfinder::ScratchCells);
}

double NpcSteering::Now() const { return ctx_->time().time; }

float NpcSteering::CapsuleRadius() const { return capsule_ ? capsule_->radius : t_->obstacleCheckRadius; }
float NpcSteering::CapsuleHeight() const { return capsule_ ? capsule_->height : 2.0f; }
vec3 NpcSteering::CapsuleCenter() const { return capsule_ ? capsule_->center : vec3(0, 1, 0); }

// ---- probes ---------------------------------------------------------------

bool NpcSteering::ProbeGround(const vec3& point, vec3& ground, float& drop) const {
  // The ray starts above the point, so ground slightly higher than the point is found too and
  // gives a negative drop. With the defaults it covers 1.4 above to 3.5 below.
  RaycastHit hit;
  if (PhysicsWorld::Of(*ctx_).Raycast(point + vec3(0, t_->groundProbeUp, 0), kDown, hit,
                                      t_->groundProbeUp + t_->groundProbeDown, layermask::Everything,
                                      QueryTriggers::Ignore)) {
    ground = hit.point;
    drop = point.y - hit.point.y;
    return true;
  }
  ground = point;
  drop = kInf;
  return false;
}

// Casts past the creature's own colliders, unlike ProbeGround. A miss leaves the creature where it
// is; a hit goes through Teleport and so also stops the body.
void NpcSteering::SnapToGround() {
  vec3 g;
  float drop;
  // The creature's own capsule is not ground.
  RaycastHit hit;
  const vec3 p = self_->position();
  if (!PhysicsWorld::Of(*ctx_).RaycastPast(*self_, p + vec3(0, t_->groundProbeUp, 0), kDown, hit,
                                           t_->groundProbeUp + t_->groundProbeDown, layermask::Everything,
                                           QueryTriggers::Ignore))
    return;
  (void)g;
  (void)drop;
  Teleport(hit.point);
}

void NpcSteering::Teleport(const vec3& p) {
  self_->SetPosition(p);
  if (body_) {
    body_->SetVelocity(vec3(0.0f));
    body_->SetAngularVelocity(vec3(0.0f));
  }
  // The stuck check measures from here, so the jump itself is not taken for walking.
  lastStuckPos = p;
}

vec3 NpcSteering::CastOrigin() const {
  // Half the capsule's height keeps the casts at mid-body: a height of 2 starts them 1 above the
  // position. The 0.4 minimum lifts the casts of very low creatures off the floor.
  const float up = capsule_ ? std::max(0.4f, capsule_->height * 0.5f) : 1.0f;
  return self_->position() + vec3(0, up, 0);
}

bool NpcSteering::IsObstructed(const vec3& dir) const {
  const vec3 d = NpcFlatNormalized(dir, 1e-4f);
  if (d == vec3(0.0f)) return false;
  RaycastHit hit;
  return PhysicsWorld::Of(*ctx_).SphereCast(CastOrigin(), t_->obstacleCheckRadius, d, hit, t_->obstacleCheckDistance,
                                            t_->obstacleLayers, QueryTriggers::Ignore);
}

// The result is how far the probe sphere can travel, capped at the probe length, so an open field
// and a wall just beyond reach score the same. A direction too short to normalise counts as no
// clearance, whereas IsObstructed calls it unobstructed.
float NpcSteering::MeasureClearance(const vec3& origin, const vec3& dir) const {
  const vec3 d = NpcFlatNormalized(dir, 1e-4f);
  if (d == vec3(0.0f)) return 0.0f;
  const float len = std::max(t_->clearanceProbeDistance, t_->obstacleCheckDistance);
  RaycastHit hit;
  if (PhysicsWorld::Of(*ctx_).SphereCast(origin, t_->obstacleCheckRadius, d, hit, len, t_->obstacleLayers,
                                         QueryTriggers::Ignore))
    return hit.distance;
  return len;
}

bool NpcSteering::FindBlockingHit(const vec3& origin, const vec3& dir, float distance, const Transform* ignoreRoot,
                                  RaycastHit& out) {
  if (distance <= 0.01f) return false;
  const vec3 d = NpcFlatNormalized(dir, 1e-5f);
  if (d == vec3(0.0f)) return false;
  const int n = PhysicsWorld::Of(*ctx_).SphereCastNonAlloc(origin, t_->obstacleCheckRadius, d,
                                                           std::span<RaycastHit>(obstacleHitsScratch), distance,
                                                           t_->obstacleLayers, QueryTriggers::Ignore);
  const RaycastHit* best = nullptr;
  // The nearest hit may belong to the creature or the ignored target, so one closest-hit cast
  // would not do. All returned hits are scanned without relying on their order, and the best is
  // copied out because the next call overwrites the scratch array.
  for (int i = 0; i < n; ++i) {
    const RaycastHit& h = obstacleHitsScratch[i];
    if (!h.collider) continue;
    const Transform& ht = h.collider->transform();
    if (ignoreRoot && ht.IsChildOf(ignoreRoot)) continue;
    if (ht.IsChildOf(self_)) continue;
    if (!best || h.distance < best->distance) best = &h;
  }
  if (!best || best->distance > 1.002f * distance) return false;
  out = *best;
  return true;
}

bool NpcSteering::IsSafeGroundAhead(const vec3& dir, bool chase) const {
  const vec3 d = NpcFlatNormalized(dir, 1e-4f);
  if (glm::length(Flat(dir)) < 0.01f || d == vec3(0.0f)) return true;
  float ahead = t_->ledgeProbeAhead, allowed = t_->maxAllowedDrop;
  // A chase looks further ahead and accepts a deeper drop. With the defaults 4.5 / 0.85 is about
  // 5.3, clamped to 2.1, so the probe lands 1.785 ahead instead of 0.85. A probe that finds no
  // ground has an infinite drop and fails either way.
  if (chase) {
    ahead *= std::clamp(t_->chaseObstacleLookahead / std::max(t_->ledgeProbeAhead, 0.85f), 1.0f, 2.1f);
    allowed *= 2.0f;
  }
  vec3 g;
  float drop;
  return ProbeGround(self_->position() + d * ahead, g, drop) && drop <= allowed;
}

// ---- directions -----------------------------------------------------------

vec3 NpcSteering::ResolveNavigationMoveDirection(const vec3& origin, const vec3& desiredDir, bool forChase,
                                                 const Transform* ignoreRoot) {
  vec3 desired = NpcFlatNormalized(desiredDir);
  if (desired == vec3(0.0f)) return desired;
  // While a path is active its waypoint replaces the wanted direction. If the way to it is
  // obstructed, the waypoint direction is still what gets handed to the wall avoidance below.
  // Nothing here advances or rebuilds the path; the caller does that.
  if (navPathActive && navPathIndex < static_cast<int>(navPathWaypoints.size())) {
    const vec3 wp = navPathWaypoints[navPathIndex];
    if (FlatDistSq(wp, origin) > 0.01f) {
      desired = NpcFlatNormalized(wp - origin);
      if (desired != vec3(0.0f) && !IsObstructed(desired)) return desired;
    }
  }
  return ResolveMoveDirection(origin, desired, forChase, ignoreRoot);
}

vec3 NpcSteering::ResolveMoveDirection(const vec3& origin, const vec3& desiredDir, bool forChase,
                                       const Transform* ignoreColliderRoot) {
  const vec3 desired = NpcFlatNormalized(desiredDir);
  if (desired == vec3(0.0f)) return desired;
  const float look =
      std::max(t_->obstacleCheckDistance, forChase ? t_->chaseObstacleLookahead : t_->clearanceProbeDistance);
  const vec3 castFrom = CastOrigin();
  RaycastHit hit;
  if (!FindBlockingHit(castFrom, desired, look, ignoreColliderRoot, hit)) {
    // An open way ends the wall following at once, so an old side choice does not bend the next
    // step.
    wallFollowUntil = 0.0;
    return desired;
  }
  vec3 n = Flat(hit.normal);
  // A floor or ceiling hit has no horizontal normal. Facing the creature instead makes the
  // tangents run square to the wanted direction.
  if (glm::dot(n, n) < 1e-8f) n = -desired;
  const vec3 tangent = NpcFlatNormalized(vec3(n.z, 0, -n.x));
  if (tangent != vec3(0.0f)) {
    const vec3 p = glm::dot(desired, tangent) >= 0.0f ? tangent : -tangent;
    const vec3 s = -p;
    const float probe = std::max(t_->obstacleCheckDistance, forChase ? 2.4f : 1.85f);
    // Order matters, since the first open candidate wins: along the wall on the side nearer the
    // goal, then the opposite side, then blends that lean more and more toward the goal. Walking
    // (0, 0, 1) into a wall with normal (0, 0, -1) gives the tangent (-1, 0, 0), which is tried
    // first.
    const vec3 candidates[6] = {p,
                                s,
                                NpcFlatNormalized(0.38f * desired + 0.62f * p),
                                NpcFlatNormalized(0.38f * desired + 0.62f * s),
                                NpcFlatNormalized(0.65f * desired + 0.35f * p),
                                NpcFlatNormalized(0.65f * desired + 0.35f * s)};
    for (const vec3& c : candidates) {
      if (c == vec3(0.0f)) continue;
      RaycastHit h;
      if (FindBlockingHit(castFrom, c, probe, ignoreColliderRoot, h)) continue;
      // The side is remembered as a turn direction, positive for clockwise, so
      // FindBestMoveDirection can keep to it if a later step finds no open candidate.
      wallFollowSign = mathf::SignedAngle(desired, c, mathf::kUp) >= 0.0f ? 1.0f : -1.0f;
      wallFollowUntil = Now() + t_->wallFollowDuration;
      return c;
    }
  }
  (void)origin;
  return FindBestMoveDirection(castFrom, desired);
}

vec3 NpcSteering::FindBestMoveDirection(const vec3& origin, const vec3& desiredDir) {
  const vec3 desired = NpcFlatNormalized(desiredDir, 1e-4f);
  if (desired == vec3(0.0f)) return desired;
  if (!IsObstructed(desired)) {
    wallFollowUntil = 0.0;
    return desired;
  }
  const double now = Now();
  // Until the memory expires, the remembered side is tried before sides are compared again.
  // Without this, two nearly equal sides could make the creature swing left and right.
  if (now < wallFollowUntil) {
    const vec3 d = NpcYaw(desired, t_->wallFollowAngle * wallFollowSign);
    if (!IsObstructed(d)) return d;
  }
  // Equal clearance picks the positive, clockwise side.
  wallFollowSign = MeasureClearance(origin, NpcYaw(desired, -t_->wallFollowAngle)) >
                           MeasureClearance(origin, NpcYaw(desired, t_->wallFollowAngle))
                       ? -1.0f
                       : 1.0f;
  wallFollowUntil = now + t_->wallFollowDuration;
  // The fan widens in steps so the smallest sufficient turn wins: with the default 25 degrees it
  // tries -25, 25, -50, 50 and so on, the counter-clockwise side first.
  for (int i = 1; i <= t_->avoidanceSamples; ++i) {
    const vec3 l = NpcYaw(desired, -i * t_->avoidanceAngleStep);
    if (!IsObstructed(l)) return l;
    const vec3 r = NpcYaw(desired, i * t_->avoidanceAngleStep);
    if (!IsObstructed(r)) return r;
  }
  const vec3 c = PickCorridorDirection(origin, desired);
  return glm::dot(c, c) > 1e-4f ? c : vec3(0.0f);
}

vec3 NpcSteering::PickCorridorDirection(const vec3& origin, const vec3& desiredDir) const {
  const vec3 desired = NpcFlatNormalized(desiredDir);
  const int n = std::max(12, t_->corridorDirectionSamples);
  vec3 best(0.0f);
  float bestScore = -1.0f;
  for (int i = 0; i < n; ++i) {
    const vec3 d = NpcYaw(mathf::kForward, 360.0f * i / n);
    const float c = MeasureClearance(origin, d);
    // Squared clearance favours open space, and the second factor falls from 1 straight ahead to
    // 0.25 sideways or behind. A clearance of 2 ahead scores 4, while 3.5 behind scores about
    // 3.06, so the way ahead wins.
    const float score = c * c * (0.25f + 0.75f * std::max(0.0f, glm::dot(desired, d)));
    if (score > bestScore) {
      bestScore = score;
      best = d;
    }
  }
  return best;
}

bool NpcSteering::BuildChaseDetour(const vec3& origin, const vec3& desired, const RaycastHit& hit, vec3& point) const {
  vec3 n = Flat(hit.normal);
  if (glm::dot(n, n) < 1e-8f) n = -desired;
  const vec3 a = NpcFlatNormalized(vec3(n.z, 0, -n.x));
  if (a == vec3(0.0f)) return false;
  const float cA = MeasureClearance(origin, a), cB = MeasureClearance(origin, -a);
  auto& self = const_cast<NpcSteering&>(*this);
  const double now = Now();
  // The side is chosen afresh only when its lock has run out; otherwise small changes in clearance
  // could flip the detour back and forth. Clearances within 0.2 count as equal, and then the side
  // closer to the wanted direction is taken. A sign of -1 means tangent a, 1 its opposite.
  if (now >= chaseDetourSideLockUntil) {
    if (std::fabs(cA - cB) <= 0.2f)
      self.chaseDetourSideSign = glm::dot(desired, a) >= glm::dot(desired, -a) ? -1.0f : 1.0f;
    else
      self.chaseDetourSideSign = cA >= cB ? -1.0f : 1.0f;
    self.chaseDetourSideLockUntil = now + t_->chaseDetourSideLockDuration;
  }
  const vec3 side = chaseDetourSideSign < 0.0f ? a : -a;
  // The point lies to the side and also forward, so reaching it leads past the obstacle. With the
  // defaults that is 3.5 sideways and 2.8 ahead. Missing ground leaves the point at its computed
  // height.
  vec3 p = self_->position() + side * std::max(1.0f, t_->chaseDetourDistance) +
           desired * std::max(1.2f, 0.8f * t_->chaseDetourDistance);
  vec3 g;
  float drop;
  if (ProbeGround(p, g, drop)) p = g;
  if (FlatDistSq(p, self_->position()) < 0.5f) return false;
  point = p;
  return true;
}

void NpcSteering::ClearChaseDetour() {
  chaseDetourActive = false;
  chaseDetourUntil = 0.0;
  nextChaseDetourRepathTime = 0.0;
  chaseDirectClearSince = -1.0;
}

vec3 NpcSteering::ResolveChaseMoveDirection(const vec3& origin, const vec3& targetWorldPos,
                                            const Transform* targetRoot) {
  // Strikes from the stuck check force a rebuild. Advancing comes next so that the goal is a
  // waypoint not yet reached; without one, CurrentWaypoint leaves the target position in place.
  RebuildPathIfNeeded(targetWorldPos, targetRoot, stuckStrikes > 0);
  AdvancePath();
  vec3 goal = targetWorldPos;
  CurrentWaypoint(goal);
  vec3 desired = Flat(goal - origin);
  if (glm::dot(desired, desired) < 1e-6f) {
    ClearChaseDetour();
    return vec3(0.0f);
  }
  desired = glm::normalize(desired);
  const double now = Now();
  const vec3 castFrom = CastOrigin();
  RaycastHit hit;
  const bool blocked = FindBlockingHit(
      castFrom, desired, std::max(t_->obstacleCheckDistance, t_->chaseObstacleLookahead), targetRoot, hit);
  if (blocked)
    chaseDirectClearSince = -1.0;
  else if (chaseDirectClearSince < 0.0)
    chaseDirectClearSince = now;

  // A detour ends when its time is up, its point is reached, or the direct way has stayed open for
  // the confirm time. That wait stops a single lucky cast between two obstacles from cancelling
  // it.
  if (chaseDetourActive) {
    const bool ends =
        now >= chaseDetourUntil ||
        FlatDistSq(chaseDetourPoint, origin) <= t_->chaseDetourReachDistance * t_->chaseDetourReachDistance ||
        (!blocked && chaseDirectClearSince > 0.0 && now - chaseDirectClearSince >= t_->chaseDirectClearConfirmTime);
    if (!ends) {
      // Refreshing moves the point but does not extend chaseDetourUntil, so one detour cannot go
      // on forever. Once it ends, a way that is still blocked starts a new one in the same call.
      if (now >= nextChaseDetourRepathTime) {
        nextChaseDetourRepathTime = now + std::max(0.1f, t_->chaseDetourRepathInterval);
        vec3 p;
        if (blocked && BuildChaseDetour(origin, desired, hit, p)) chaseDetourPoint = p;
      }
      if (FlatDistSq(chaseDetourPoint, origin) > 1e-6f)
        return ResolveMoveDirection(origin, chaseDetourPoint - origin, true, targetRoot);
    }
    ClearChaseDetour();
  }
  vec3 p;
  if (blocked && BuildChaseDetour(origin, desired, hit, p)) {
    chaseDetourActive = true;
    chaseDetourPoint = p;
    chaseDetourUntil = now + std::max(0.25f, t_->chaseDetourDuration);
    nextChaseDetourRepathTime = now + std::max(0.1f, t_->chaseDetourRepathInterval);
    if (FlatDistSq(p, origin) > 1e-6f) return ResolveMoveDirection(origin, p - origin, true, targetRoot);
  }
  return ResolveMoveDirection(origin, desired, true, targetRoot);
}

// ---- grid paths -----------------------------------------------------------

bool NpcSteering::DirectLineClear(const vec3& from, const vec3& to, const Transform* ignoreRoot) const {
  // Both ends are raised so the sphere does not scrape the floor, and the radius is slightly under
  // the capsule's. Very short lines return early, which also avoids dividing by zero. A first hit
  // on the target or the creature itself counts as clear.
  const vec3 a = from + vec3(0, 0.85f, 0), b = to + vec3(0, 0.85f, 0);
  const float d = glm::length(b - a);
  if (d < 0.15f) return true;
  const float r = capsule_ ? 0.85f * capsule_->radius : t_->obstacleCheckRadius;
  RaycastHit hit;
  if (!PhysicsWorld::Of(*ctx_).SphereCast(a, r, (b - a) / d, hit, d, t_->obstacleLayers, QueryTriggers::Ignore))
    return true;
  const Transform& ht = hit.collider->transform();
  return (ignoreRoot && ht.IsChildOf(ignoreRoot)) || ht.IsChildOf(self_);
}

void NpcSteering::StaggerFirstRebuild() {
  nextNavPathRebuildTime = Now() + ctx_->random().Range(0.0f, std::max(0.5f, t_->pathRepathInterval));
}

void NpcSteering::RebuildPathIfNeeded(const vec3& goal, const Transform* ignoreRoot, bool force) {
  if (!t_->smartPathfinding) return;
  const vec3 pos = self_->position();
  const double now = Now();
  const bool pathLeft = navPathActive && navPathIndex < static_cast<int>(navPathWaypoints.size());
  const float minD = t_->gridPathMinDistance;
  // Without force, a near goal needs no search, and a far one only when the creature is stuck,
  // still has waypoints left, or cannot see the goal directly. With the default distance, near
  // means under 6.
  const bool wanted = force || (FlatDistSq(goal, pos) >= minD * minD &&
                                (stuckStrikes > 0 || pathLeft || !DirectLineClear(pos, goal, ignoreRoot)));
  if (!wanted) {
    if (!navPathActive) ClearPath();
    return;
  }
  // An active path is kept until its interval ends, unless the goal has moved more than two cells,
  // 2.5 with the default size.
  if (!force && navPathActive && now < nextNavPathRebuildTime &&
      FlatDistSq(goal, lastPathGoal) <= 4.0f * t_->pathCellSize * t_->pathCellSize)
    return;
  // Nobody starts before its staggered first moment either.
  if (!force && !navPathActive && now < nextNavPathRebuildTime) return;
  NpcPathBudget& budget = ctx_->Get<NpcPathBudget>();
  if (budget.frame != ctx_->time().frameCount) {
    budget.frame = ctx_->time().frameCount;
    budget.used = 0;
  }
  // The budget lives in the game's context, so all its creatures share it, and forced calls obey
  // it too. Whoever comes too late keeps the old path and waits 0.35 seconds; a forced call skips
  // that wait.
  if (budget.used >= MaxGridPathfindsPerFrame) {
    nextNavPathRebuildTime = std::max(nextNavPathRebuildTime, now + 0.35);
    return;
  }
  ++budget.used;
  lastPathGoal = vec3(goal.x, pos.y, goal.z);
  // Set before the search, so a failed one also waits out the interval instead of using up the
  // shared budget again and again.
  nextNavPathRebuildTime = now + std::max(0.5f, t_->pathRepathInterval);
  navPathWaypoints.clear();
  navPathIndex = 0;
  navPathActive = false;
  ++pathSearches;
  const float radius = CapsuleRadius() * std::clamp(t_->pathAgentRadiusScale, 0.65f, 1.0f);
  if (NpcRaycastPathfinder::TryFindPath(pos, lastPathGoal, t_->pathCellSize, t_->pathGridHalfExtent, radius,
                                        CapsuleHeight(), t_->groundProbeUp, t_->groundProbeDown, t_->pathMaxStepHeight,
                                        t_->obstacleLayers, &navPathWaypoints, ignoreRoot ? ignoreRoot : self_))
    navPathActive = !navPathWaypoints.empty();
}

void NpcSteering::AdvancePath() {
  if (!navPathActive) return;
  const float reach = t_->pathWaypointReachDistance;
  const vec3 pos = self_->position();
  // Several close waypoints can be passed in one call. Distance is flat, so a waypoint on a step
  // counts as reached from below.
  while (navPathIndex < static_cast<int>(navPathWaypoints.size()) &&
         FlatDistSq(navPathWaypoints[navPathIndex], pos) <= reach * reach)
    ++navPathIndex;
  if (navPathIndex >= static_cast<int>(navPathWaypoints.size())) navPathActive = false;
}

bool NpcSteering::CurrentWaypoint(vec3& out) const {
  if (!navPathActive || navPathIndex >= static_cast<int>(navPathWaypoints.size())) return false;
  out = navPathWaypoints[navPathIndex];
  return true;
}

void NpcSteering::ClearPath() {
  navPathWaypoints.clear();
  navPathIndex = 0;
  navPathActive = false;
  // An infinite goal is near no real one. The rebuild time is left alone, so clearing a path does
  // not earn an earlier search.
  lastPathGoal = vec3(kInf);
}

// ---- trouble --------------------------------------------------------------

vec3 NpcSteering::BypassTarget(const NpcWanderArea& area) {
  vec3 f = NpcFlatNormalized(self_->forward());
  if (f == vec3(0.0f)) f = mathf::kForward;
  const vec3 origin = CastOrigin();
  const float b =
      MeasureClearance(origin, NpcYaw(f, -85.0f)) > MeasureClearance(origin, NpcYaw(f, 85.0f)) ? -1.0f : 1.0f;
  const vec3 side = NpcFlatNormalized(NpcYaw(f, b * 85.0f));
  // With the default distances d is 9, which puts the point 9 to the more open side and 3.15
  // ahead. The wander limit is applied before the ground probe because it can reset the height to
  // that of the spawn.
  const float d = std::max(area.minPointDistance, 0.75f * area.maxPointDistance);
  vec3 p = area.Limit(self_->position() + side * d + f * 0.35f * d);
  vec3 g;
  float drop;
  if (ProbeGround(p, g, drop)) p = g;
  wallFollowSign = b;
  wallFollowUntil = Now() + t_->wallFollowDuration;
  RebuildPathIfNeeded(p, nullptr, true);
  return p;
}

NpcSteering::Stuck NpcSteering::UpdateStuck(const NpcWanderArea& area, vec3& target) {
  const double now = Now();
  if (now < nextStuckCheckTime) return Stuck::None;
  nextStuckCheckTime = now + t_->stuckCheckInterval;
  const vec3 pos = self_->position();
  const float moved = glm::length(pos - lastStuckPos);
  lastStuckPos = pos;
  // With the defaults, moving less than 0.08 in 0.6 seconds is a strike, and five strikes lead to
  // a rescue. Only a move above 0.16 clears the count; anything between leaves it, so slow
  // jittering does not hide the trouble.
  if (moved < t_->stuckMoveEpsilon && now >= nextStuckRepathAllowed) {
    EndWallFollow();
    ++stuckStrikes;
    nextStuckRepathAllowed = now + 0.55f * t_->stuckRepathCooldown;
    target = BypassTarget(area);
    if (stuckStrikes >= t_->hardStuckStrikesForRecovery) {
      stuckStrikes = 0;
      Teleport(FindRescuePosition());
      SnapToGround();
      return Stuck::Recovered;
    }
    return Stuck::Bypass;
  }
  if (moved > 2.0f * t_->stuckMoveEpsilon) stuckStrikes = 0;
  return Stuck::None;
}

bool NpcSteering::UpdateFallRescue(float spawnHeight) {
  const double now = Now();
  if (now < nextFallRescueAllowed) return false;
  // With a spawn height of 10 and the default distance of 18, the rescue starts at height -8. The
  // one-second pause keeps it from repeating on every step.
  if (self_->position().y > spawnHeight - t_->fallRespawnDistance) return false;
  nextFallRescueAllowed = now + 1.0;
  Teleport(FindRescuePosition());
  SnapToGround();
  stuckStrikes = 0;
  return true;
}

bool NpcSteering::SpotIsClear(const vec3& ground) const {
  if (!capsule_) return true;
  // The test capsule is shrunk and lifted by the padding so that touching the ground is no
  // overlap. Height 2 and radius 0.5 give a radius of 0.47 and end points 0.53 from the centre.
  const float r = std::max(0.05f, capsule_->radius - t_->respawnClearancePadding);
  const float half = std::max(0.0f, std::max(capsule_->height, 2.0f * r) * 0.5f - r);
  // A little above the ground so the ground itself does not count.
  const vec3 c = ground + CapsuleCenter() + vec3(0, t_->respawnClearancePadding, 0);
  std::array<Collider*, 8> hits{};
  const int n = PhysicsWorld::Of(*ctx_).OverlapCapsuleNonAlloc(c - vec3(0, half, 0), c + vec3(0, half, 0), r,
                                                               std::span<Collider*>(hits), layermask::Everything,
                                                               QueryTriggers::Ignore);
  for (int i = 0; i < n; ++i)
    if (!hits[i]->transform().IsChildOf(self_)) return false;
  return true;
}

bool NpcSteering::TryRescueNear(const vec3& base, vec3& out) {
  // The first try is the base point itself, so 18 attempts mean 17 random ones in the circle
  // around it. Random points keep the base height, so only ground within the probe's reach of that
  // height is found.
  const int tries = t_->respawnSearchAttempts < 2 ? 1 : t_->respawnSearchAttempts;
  for (int i = 0; i < tries; ++i) {
    vec3 p = base;
    if (i > 0) {
      const glm::vec2 d = ctx_->random().insideUnitCircle() * t_->respawnSearchRadius;
      p += vec3(d.x, 0, d.y);
    }
    vec3 g;
    float drop;
    if (ProbeGround(p, g, drop) && SpotIsClear(g)) {
      out = g;
      return true;
    }
  }
  return false;
}

vec3 NpcSteering::FindRescuePosition() {
  vec3 out;
  if (TryRescueNear(vec3(t_->preferredRespawnX, t_->preferredRespawnY, t_->preferredRespawnZ), out)) return out;
  if (TryRescueNear(vec3(0, 50, 0), out)) return out;
  // The last resort is returned without any ground or overlap test; the callers snap to the ground
  // afterwards if there is some in reach.
  return vec3(0, 50, 0);
}

}  // namespace roost
