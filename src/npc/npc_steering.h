#pragma once
// The movement layer of the wandering creatures: given a goal, which
// horizontal direction is safe to step in now. Short sphere casts find
// obstacles, rays find the ground ahead, a wall-following memory keeps the
// chosen side for a moment, a detour goes around whatever blocks a chase,
// waypoints come from the grid path search, and stuck and fall checks get a
// creature out of trouble. Every direction it returns is a horizontal unit
// vector, or zero when no safe step exists. Angles about the vertical axis
// are in degrees; a positive angle turns clockwise seen from above.
//
// The steering holds no tuning of its own: its owner keeps an
// NpcSteeringTuning (authored on the template) and binds it with the body it
// moves, so other walkers can reuse it.

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/engine/mathf.h"
#include "platform/physics/physics_types.h"

namespace roost {

class Context;
class Transform;
class Rigidbody;
class CapsuleCollider;

struct NpcSteeringTuning {
  float groundProbeUp = 1.4f;
  float groundProbeDown = 3.5f;
  float maxAllowedDrop = 2.5f;
  float ledgeProbeAhead = 0.85f;
  float fallRespawnDistance = 18.0f;
  float obstacleCheckDistance = 1.2f;
  float obstacleCheckRadius = 0.35f;
  int avoidanceSamples = 10;
  float avoidanceAngleStep = 25.0f;
  float wallFollowAngle = 70.0f;
  float wallFollowDuration = 1.25f;
  float clearanceProbeDistance = 3.5f;
  float chaseObstacleLookahead = 4.5f;
  float chaseDetourDistance = 3.5f;
  float chaseDetourReachDistance = 0.9f;
  float chaseDetourDuration = 2.0f;
  float chaseDetourRepathInterval = 0.35f;
  float chaseDetourSideLockDuration = 1.4f;
  float chaseDirectClearConfirmTime = 0.4f;
  int obstacleLayers = layermask::DefaultRaycastLayers;
  bool smartPathfinding = true;
  float pathCellSize = 1.25f;
  int pathGridHalfExtent = 7;
  float pathRepathInterval = 2.2f;
  float pathWaypointReachDistance = 1.2f;
  float pathMaxStepHeight = 1.6f;
  int corridorDirectionSamples = 16;
  float pathAgentRadiusScale = 0.88f;
  float gridPathMinDistance = 6.0f;
  float stuckCheckInterval = 0.6f;
  float stuckMoveEpsilon = 0.08f;
  float stuckRepathCooldown = 1.0f;
  int hardStuckStrikesForRecovery = 5;
  float preferredRespawnX = -101.3f;
  float preferredRespawnY = 50.0f;
  float preferredRespawnZ = 0.0f;
  float respawnSearchRadius = 35.0f;
  int respawnSearchAttempts = 18;
  float respawnClearancePadding = 0.03f;
};

// Where a creature may pick its targets: its spawn circle and distances.
struct NpcWanderArea {
  vec3 spawnPos{0.0f};
  float wanderRadius = 18.0f;
  bool limitWanderToSpawn = false;
  float minPointDistance = 4.0f;
  float maxPointDistance = 12.0f;
  // Pulls a point outside the circle onto it, at the spawn height.
  vec3 Limit(const vec3& p) const;
};

// Turns a horizontal direction about the vertical axis (clockwise seen from
// above for positive degrees).
vec3 NpcYaw(const vec3& dir, float degrees);
// The direction without its height; zero when too short to normalise.
vec3 NpcFlatNormalized(const vec3& v, float minSqr = 1e-6f);

class NpcSteering {
 public:
  static constexpr int MaxGridPathfindsPerFrame = 1;
  static constexpr int ObstacleHitCapacity = 32;

  enum class Stuck { None, Bypass, Recovered };

  void Bind(Transform& self, Rigidbody* body, CapsuleCollider* capsule, const NpcSteeringTuning& tuning);

  // ---- probes ----
  // A ray down through `point`: the ground and the drop to it (a miss gives
  // the point itself and an infinite drop).
  bool ProbeGround(const vec3& point, vec3& ground, float& drop) const;
  void SnapToGround();
  vec3 CastOrigin() const;
  bool IsObstructed(const vec3& dir) const;
  float MeasureClearance(const vec3& origin, const vec3& dir) const;
  // The nearest hit along `dir` within `distance`, past the creature's own
  // colliders and those under `ignoreRoot`.
  bool FindBlockingHit(const vec3& origin, const vec3& dir, float distance, const Transform* ignoreRoot,
                       RaycastHit& out);
  bool IsSafeGroundAhead(const vec3& dir, bool chase) const;

  // ---- directions ----
  vec3 ResolveNavigationMoveDirection(const vec3& origin, const vec3& desiredDir, bool forChase,
                                      const Transform* ignoreRoot);
  vec3 ResolveMoveDirection(const vec3& origin, const vec3& desiredDir, bool forChase,
                            const Transform* ignoreColliderRoot);
  vec3 FindBestMoveDirection(const vec3& origin, const vec3& desiredDir);
  vec3 PickCorridorDirection(const vec3& origin, const vec3& desiredDir) const;
  vec3 ResolveChaseMoveDirection(const vec3& origin, const vec3& targetWorldPos, const Transform* targetRoot);
  void ClearChaseDetour();
  void EndWallFollow() { wallFollowUntil = 0.0; }

  // ---- grid paths ----
  void RebuildPathIfNeeded(const vec3& goal, const Transform* ignoreRoot, bool force);
  void AdvancePath();
  bool CurrentWaypoint(vec3& out) const;
  void ClearPath();
  bool DirectLineClear(const vec3& from, const vec3& to, const Transform* ignoreRoot) const;
  // The first rebuild of each creature falls somewhere in the interval, so a
  // map full of them does not queue for the search on the same frame.
  void StaggerFirstRebuild();
  bool pathActive() const { return navPathActive; }
  const std::vector<vec3>& waypoints() const { return navPathWaypoints; }
  int waypointIndex() const { return navPathIndex; }

  // ---- trouble ----
  // Every physics step. A bypass sets `target` (and a forced path toward it);
  // a recovery has moved the body to a rescue position.
  Stuck UpdateStuck(const NpcWanderArea& area, vec3& target);
  vec3 BypassTarget(const NpcWanderArea& area);
  // True when the body fell too far below its spawn and was moved back.
  bool UpdateFallRescue(float spawnHeight);
  vec3 FindRescuePosition();
  void Teleport(const vec3& p);

  // Runtime state (read by tests and the creature).
  double nextStuckCheckTime = 0.0;
  double nextStuckRepathAllowed = 0.0;
  vec3 lastStuckPos{0.0f};
  int stuckStrikes = 0;
  double nextFallRescueAllowed = 0.0;
  double wallFollowUntil = 0.0;
  float wallFollowSign = 1.0f;
  bool chaseDetourActive = false;
  vec3 chaseDetourPoint{0.0f};
  double chaseDetourUntil = 0.0;
  double nextChaseDetourRepathTime = 0.0;
  float chaseDetourSideSign = 1.0f;
  double chaseDetourSideLockUntil = 0.0;
  double chaseDirectClearSince = -1.0;
  std::vector<vec3> navPathWaypoints;
  int navPathIndex = 0;
  bool navPathActive = false;
  double nextNavPathRebuildTime = 0.0;
  vec3 lastPathGoal{std::numeric_limits<float>::infinity()};
  int pathSearches = 0;  // grid searches this creature ran

 private:
  double Now() const;
  bool BuildChaseDetour(const vec3& origin, const vec3& desired, const RaycastHit& hit, vec3& point) const;
  bool TryRescueNear(const vec3& base, vec3& out);
  bool SpotIsClear(const vec3& ground) const;
  float CapsuleRadius() const;
  float CapsuleHeight() const;
  vec3 CapsuleCenter() const;

  Context* ctx_ = nullptr;
  Transform* self_ = nullptr;
  Rigidbody* body_ = nullptr;
  CapsuleCollider* capsule_ = nullptr;
  const NpcSteeringTuning* t_ = nullptr;
  mutable std::array<RaycastHit, ObstacleHitCapacity> obstacleHitsScratch{};
  RaycastHit lastBlock_{};
};

}  // namespace roost
