#pragma once
// The lighter wandering creature: a capsule controller with its own gravity
// that picks random points around its spawn, steps around obstacles with a
// fan of directions, refuses to walk off ledges and rescues itself when it
// falls or gets stuck. No moods, hit points or combat. Like the physics
// creature it acts only where it runs (its owner, or everywhere without a
// replicated object) and only in the creative modes or outside a match.

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class Animator;
class AudioSource;
class CharacterController;
namespace net {
class NetView;
}

class SimpleWanderNpc : public Component {
  ROOST_COMPONENT(SimpleWanderNpc)
 public:
  static void Describe(TypeBuilder<SimpleWanderNpc>& t);

  // Authored.
  Animator* animator = nullptr;
  std::string idleStateName = "Idle";
  std::string walkStateName = "Run";
  float animMoveThreshold = 0.08f;
  float animCrossFade = 0.15f;
  float wanderRadius = 18.0f;
  float minPointDistance = 4.0f;
  float maxPointDistance = 12.0f;
  float reachDistance = 1.2f;
  float repathInterval = 0.35f;
  float moveSpeed = 3.5f;
  float turnSpeed = 10.0f;
  float gravity = 20.0f;
  float groundSnapDistance = 25.0f;
  float groundProbeHeight = 6.0f;
  float ledgeProbeAhead = 0.75f;
  float ledgeProbeDown = 4.5f;
  float fallRespawnDistance = 18.0f;
  float maxAllowedDrop = 2.5f;
  float nextStepGroundProbeHeight = 2.0f;
  float groundStepRadius = 0.22f;
  float preferredRespawnX = -101.3f;
  float preferredRespawnY = 50.0f;
  float preferredRespawnZ = 0.0f;
  float respawnSearchRadius = 35.0f;
  int respawnSearchAttempts = 18;
  float respawnClearancePadding = 0.03f;
  float obstacleCheckDistance = 1.2f;
  float obstacleCheckRadius = 0.35f;
  int avoidanceSamples = 10;
  float avoidanceAngleStep = 25.0f;
  float stuckCheckInterval = 0.6f;
  float stuckMoveEpsilon = 0.08f;
  float stuckRepathCooldown = 1.0f;
  // Its calls, now and then on every peer (a sound only, so no peer needs
  // to agree on when).
  AudioSource* voiceSource = nullptr;
  std::vector<std::string> voiceClips;
  float voiceMinInterval = 5.0f;
  float voiceMaxInterval = 12.0f;

  // State.
  CharacterController* cc = nullptr;
  vec3 spawnPos{0.0f};
  vec3 targetPos{0.0f};
  bool hasTarget = false;
  float verticalSpeed = 0.0f;
  double nextRepathTime = 0.0;
  double nextStuckCheckTime = 0.0;
  double nextStuckRepathAllowed = 0.0;
  vec3 lastStuckPos{0.0f};
  double nextFallRescueAllowed = 0.0;
  int directionsTried = 0;  // by the last fan, for tests
  vec3 lastMoveDir{0.0f};

  void PickNewTarget(bool forceFar);
  bool IsObstructed(const vec3& dir) const;
  bool HasGroundAhead(const vec3& dir) const;
  bool HasSafeGroundAtNextStep(const vec3& dir) const;
  vec3 FindRescuePosition();
  bool SnapToGround();

  void Start() override;
  void Update() override;

 private:
  bool MayAct() const;
  void TryVoice(double now);
  void Animate(const vec3& dir);
  bool TryRescueNear(const vec3& base, vec3& out);
  net::NetView* view_ = nullptr;
  std::string animState_;
  double nextVoiceTime_ = -1.0;
};

}  // namespace roost
