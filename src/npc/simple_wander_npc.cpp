/*
 * Moves a wandering creature through its character controller. Start finds the components, records
 * the spawn point, drops the creature to the ground and picks a first target, so it has to run
 * before Update. Each Update serves the voice, then the fall rescue, gravity and the stuck check,
 * and only then steers toward targetPos: a fan of directions asks IsObstructed, and two ground
 * probes may veto the step. PickNewTarget is the common way out of a reached, blocked or unsafe
 * target. verticalSpeed carries the fall from frame to frame.
 */
#include "npc/simple_wander_npc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "core/game_config.h"
#include "core/game_mode_util.h"
#include "match/game_controller.h"
#include "npc/npc_steering.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/physics_world.h"

namespace roost {

ROOST_COMPONENT_IMPL(SimpleWanderNpc)

using W = SimpleWanderNpc;

// Binds the authored fields to their names; running state such as targetPos and verticalSpeed
// stays out.
void SimpleWanderNpc::Describe(TypeBuilder<SimpleWanderNpc>& t) {
  t.Field("animator", &W::animator)
      .Field("idleStateName", &W::idleStateName)
      .Field("walkStateName", &W::walkStateName)
      .Field("animMoveThreshold", &W::animMoveThreshold)
      .Field("animCrossFade", &W::animCrossFade)
      .Field("wanderRadius", &W::wanderRadius)
      .Field("minPointDistance", &W::minPointDistance)
      .Field("maxPointDistance", &W::maxPointDistance)
      .Field("reachDistance", &W::reachDistance)
      .Field("repathInterval", &W::repathInterval)
      .Field("moveSpeed", &W::moveSpeed)
      .Field("turnSpeed", &W::turnSpeed)
      .Field("gravity", &W::gravity)
      .Field("groundSnapDistance", &W::groundSnapDistance)
      .Field("groundProbeHeight", &W::groundProbeHeight)
      .Field("ledgeProbeAhead", &W::ledgeProbeAhead)
      .Field("ledgeProbeDown", &W::ledgeProbeDown)
      .Field("fallRespawnDistance", &W::fallRespawnDistance)
      .Field("maxAllowedDrop", &W::maxAllowedDrop)
      .Field("nextStepGroundProbeHeight", &W::nextStepGroundProbeHeight)
      .Field("groundStepRadius", &W::groundStepRadius)
      .Field("preferredRespawnX", &W::preferredRespawnX)
      .Field("preferredRespawnY", &W::preferredRespawnY)
      .Field("preferredRespawnZ", &W::preferredRespawnZ)
      .Field("respawnSearchRadius", &W::respawnSearchRadius)
      .Field("respawnSearchAttempts", &W::respawnSearchAttempts)
      .Field("respawnClearancePadding", &W::respawnClearancePadding)
      .Field("obstacleCheckDistance", &W::obstacleCheckDistance)
      .Field("obstacleCheckRadius", &W::obstacleCheckRadius)
      .Field("avoidanceSamples", &W::avoidanceSamples)
      .Field("avoidanceAngleStep", &W::avoidanceAngleStep)
      .Field("stuckCheckInterval", &W::stuckCheckInterval)
      .Field("stuckMoveEpsilon", &W::stuckMoveEpsilon)
      .Field("stuckRepathCooldown", &W::stuckRepathCooldown)
      .Field("voiceSource", &W::voiceSource)
      .Field("voiceClips", &W::voiceClips)
      .Field("voiceMinInterval", &W::voiceMinInterval)
      .Field("voiceMaxInterval", &W::voiceMaxInterval);
}

namespace {
const vec3 kDown(0, -1, 0);
// Height is left out, so a target up or down a slope still counts as reached.
float FlatDist(const vec3& a, const vec3& b) { return glm::length(vec3(a.x - b.x, 0, a.z - b.z)); }
}  // namespace

// A creature with no view, or with view id 0, counts as local and may act. Without a
// GameController there is no match, so the mode check is skipped.
bool W::MayAct() const {
  if (view_ && view_->viewID != 0 && net::NetworkService::For(context()).session().inRoom() && !view_->isMine())
    return false;
  if (GameController::instance(context()) && !GameModeUtil::IsCreativeMode(CurrentGameMode())) return false;
  return true;
}

void W::Start() {
  cc = gameObject().GetComponent<CharacterController>();
  view_ = gameObject().GetComponent<net::NetView>();
  if (!animator) animator = gameObject().GetComponentInChildren<Animator>();
  // Taken before the snap, so the fall limit in Update is measured from the placed height, not
  // from the ground below it. PickNewTarget needs it as the centre of the wander area.
  spawnPos = transform().position();
  lastStuckPos = spawnPos;
  SnapToGround();
  PickNewTarget(false);
}

// The ray starts groundProbeHeight above the position and is longer by the same amount, so it
// finds ground up to 6 above and 25 below with the defaults. On a miss the position stays as it
// was and the result is false.
bool W::SnapToGround() {
  RaycastHit hit;
  const vec3 p = transform().position();
  if (!PhysicsWorld::Of(context()).RaycastPast(transform(), p + vec3(0, groundProbeHeight, 0), kDown, hit,
                                               groundSnapDistance + groundProbeHeight, layermask::Everything,
                                               QueryTriggers::Ignore))
    return false;
  transform().SetPosition(hit.point);
  return true;
}

void W::PickNewTarget(bool forceFar) {
  Random& rnd = context().random();
  const glm::vec2 c = rnd.insideUnitCircle();
  // Normalizing a sample at the centre of the circle would divide by zero, so such a sample
  // becomes +x.
  const vec3 dir = glm::dot(c, c) < 1e-8f ? vec3(1, 0, 0) : glm::normalize(vec3(c.x, 0, c.y));
  const float dist = forceFar ? maxPointDistance : rnd.Range(minPointDistance, maxPointDistance);
  NpcWanderArea area;
  area.spawnPos = spawnPos;
  area.wanderRadius = wanderRadius;
  area.limitWanderToSpawn = true;
  vec3 p = area.Limit(transform().position() + dir * dist);
  RaycastHit hit;
  // The ray runs from 5 above the point to 15 below it. With no ground in that span the point
  // keeps its height, which does no harm to the reach test because that ignores height.
  if (PhysicsWorld::Of(context()).RaycastPast(transform(), p + vec3(0, 5, 0), kDown, hit, 20.0f, layermask::Everything,
                                              QueryTriggers::Ignore))
    p = hit.point;
  targetPos = p;
  hasTarget = true;
  // Gives the new target a full interval before Update tests the straight line to it.
  nextRepathTime = context().time().time + repathInterval;
}

bool W::IsObstructed(const vec3& dir) const {
  const vec3 d = NpcFlatNormalized(dir);
  // A direction with almost no horizontal part counts as free, since there is nothing to sweep
  // along.
  if (glm::length(vec3(dir.x, 0, dir.z)) < 0.01f || d == vec3(0.0f)) return false;
  // Lifts the sweep to the controller's centre, and to at least 0.2, to keep it off the floor.
  const float up = std::max(0.2f, cc ? cc->center.y : 0.0f);
  RaycastHit hit;
  return PhysicsWorld::Of(context()).SphereCast(transform().position() + vec3(0, up, 0), obstacleCheckRadius, d, hit,
                                                obstacleCheckDistance, layermask::Everything, QueryTriggers::Ignore);
}

// A coarse test that only asks whether there is ground at all a little ahead;
// HasSafeGroundAtNextStep judges how deep it lies. With no controller or no direction it does not
// object.
bool W::HasGroundAhead(const vec3& dir) const {
  const vec3 d = NpcFlatNormalized(dir);
  if (!cc || d == vec3(0.0f)) return true;
  const vec3 from = transform().position() + d * ledgeProbeAhead + vec3(0, std::max(0.4f, cc->height * 0.5f), 0);
  return PhysicsWorld::Of(context()).Raycast(from, kDown, ledgeProbeDown + cc->height, layermask::Everything,
                                             QueryTriggers::Ignore);
}

// Measures the drop one short step ahead, 0.2 seconds of walking: 0.7 at speed 3.5. With a start
// height of 2, standing at y 10, ground at 8 is a drop of 2 and passes, while ground at 7 is a
// drop of 3 and exceeds 2.5. Finding no ground also refuses the step.
bool W::HasSafeGroundAtNextStep(const vec3& dir) const {
  const vec3 d = NpcFlatNormalized(dir);
  if (d == vec3(0.0f)) return true;
  const float h = std::max(nextStepGroundProbeHeight, cc ? cc->height * 0.5f : 0.0f);
  const float ccH = cc ? cc->height : 0.0f;
  const vec3 pos = transform().position();
  const vec3 from = pos + d * std::max(0.2f, 0.2f * moveSpeed) + vec3(0, h, 0);
  RaycastHit hit;
  if (!PhysicsWorld::Of(context()).SphereCast(from, groundStepRadius, kDown, hit,
                                              nextStepGroundProbeHeight + std::max(maxAllowedDrop + ccH, 0.5f),
                                              layermask::Everything, QueryTriggers::Ignore))
    return false;
  return pos.y + h - hit.point.y - nextStepGroundProbeHeight <= maxAllowedDrop;
}

// Looks for ground with room for the controller. The first try is base itself, later ones are
// random points within respawnSearchRadius, and there is at least one try whatever the setting.
// out is written only on success.
bool W::TryRescueNear(const vec3& base, vec3& out) {
  const int tries = respawnSearchAttempts < 2 ? 1 : respawnSearchAttempts;
  PhysicsWorld& physics = PhysicsWorld::Of(context());
  for (int i = 0; i < tries; ++i) {
    vec3 p = base;
    if (i > 0) {
      const glm::vec2 d = context().random().insideUnitCircle() * respawnSearchRadius;
      p += vec3(d.x, 0, d.y);
    }
    RaycastHit hit;
    if (!physics.RaycastPast(transform(), p + vec3(0, groundProbeHeight, 0), kDown, hit,
                             groundSnapDistance + groundProbeHeight, layermask::Everything, QueryTriggers::Ignore))
      continue;
    bool clear = true;
    if (cc) {
      // The test capsule is slimmer than the controller and lifted by the padding, so the floor it
      // stands on is not taken for an obstacle. Radius 0.5, height 2 and padding 0.03 give r 0.47
      // and half 0.53, the distance from the centre to each cap's centre.
      const float r = std::max(0.05f, cc->radius - respawnClearancePadding);
      const float half = std::max(0.0f, std::max(cc->height, 2.0f * r) * 0.5f - r);
      const vec3 centre = hit.point + cc->center + vec3(0, respawnClearancePadding, 0);
      std::array<Collider*, 8> hits{};
      const int n =
          physics.OverlapCapsuleNonAlloc(centre - vec3(0, half, 0), centre + vec3(0, half, 0), r,
                                         std::span<Collider*>(hits), layermask::Everything, QueryTriggers::Ignore);
      // Overlaps with the creature's own colliders are fine; one foreign collider spoils the spot.
      for (int k = 0; k < n && clear; ++k) clear = hits[k]->transform().IsChildOf(&transform());
    }
    if (clear) {
      out = hit.point;
      return true;
    }
  }
  return false;
}

// Tries the preferred point, then the area around (0, 50, 0), and returns that last point even
// when no ground was found, so the caller gets a position in every case. With the default heights
// a probe finds ground between y 25 and y 56.
vec3 W::FindRescuePosition() {
  vec3 out;
  if (TryRescueNear(vec3(preferredRespawnX, preferredRespawnY, preferredRespawnZ), out)) return out;
  if (TryRescueNear(vec3(0, 50, 0), out)) return out;
  return vec3(0, 50, 0);
}

void W::Animate(const vec3& dir) {
  lastMoveDir = dir;
  if (!animator) return;
  const std::string& want = glm::length(dir) >= animMoveThreshold ? walkStateName : idleStateName;
  // Fades only on a change of state; asking again each frame would keep restarting the fade.
  if (want != animState_) {
    animState_ = want;
    animator->CrossFade(want, animCrossFade);
  }
}

void W::TryVoice(double now) {
  if (!voiceSource || voiceClips.empty()) return;
  Random& rnd = context().random();
  // The negative start value marks a voice not yet scheduled. The first wait may be anything from
  // zero up to the maximum, which spreads out creatures that spawn together.
  if (nextVoiceTime_ < 0.0) nextVoiceTime_ = now + rnd.Range(0.0f, voiceMaxInterval);
  if (now < nextVoiceTime_) return;
  nextVoiceTime_ = now + rnd.Range(voiceMinInterval, voiceMaxInterval);
  // Used as an index, so the integer Range has to leave out its upper bound.
  voiceSource->PlayOneShot(voiceClips[rnd.Range(0, static_cast<int>(voiceClips.size()))]);
}

void W::Update() {
  // Comes before the MayAct check so that peers which do not move the creature still hear it.
  TryVoice(context().time().time);
  if (!MayAct() || !cc || !cc->isActiveAndEnabled()) return;
  Context& ctx = context();
  const double now = ctx.time().time;
  const float dt = ctx.time().deltaTime;
  vec3 pos = transform().position();

  // Fall rescue.
  if (now >= nextFallRescueAllowed && pos.y <= spawnPos.y - fallRespawnDistance) {
    // At most one rescue a second, so a rescue point that is itself too low cannot cause a
    // teleport every frame.
    nextFallRescueAllowed = now + 1.0;
    transform().SetPosition(FindRescuePosition());
    // The speed gathered in the fall must not carry over to the new place.
    verticalSpeed = 0.0f;
    SnapToGround();
    PickNewTarget(true);
    // Read again because the stuck check and the steering below work from pos.
    pos = transform().position();
  }
  // Gravity.
  if (cc->isGrounded())
    verticalSpeed = -1.0f;
  else
    verticalSpeed -= gravity * dt;
  // Stuck.
  if (now >= nextStuckCheckTime) {
    // Compares the way covered between checks. Free walking covers about 2.1 in 0.6 seconds, far
    // above the 0.08 limit. The cooldown of 1.0 outlasts one interval, so a creature that stays
    // stuck picks again at every second check.
    nextStuckCheckTime = now + stuckCheckInterval;
    const float moved = glm::length(pos - lastStuckPos);
    lastStuckPos = pos;
    if (moved < stuckMoveEpsilon && now >= nextStuckRepathAllowed) {
      nextStuckRepathAllowed = now + stuckRepathCooldown;
      PickNewTarget(true);
    }
  }
  if (!hasTarget) PickNewTarget(false);

  if (FlatDist(targetPos, pos) <= reachDistance) {
    PickNewTarget(false);
    // The early exits still apply the vertical speed, or the creature would hang for a frame.
    cc->Move(vec3(0, verticalSpeed * dt, 0));
    return;
  }
  const vec3 desired = NpcFlatNormalized(targetPos - pos);
  if (now >= nextRepathTime) {
    nextRepathTime = now + repathInterval;
    // At each interval a blocked straight line gives up the target; between these checks the fan
    // below steers around obstacles.
    if (IsObstructed(desired)) {
      PickNewTarget(false);
      cc->Move(vec3(0, verticalSpeed * dt, 0));
      return;
    }
  }
  vec3 move(0.0f);
  directionsTried = 0;
  // Tries straight ahead once, then widening pairs: 0, -25, 25, -50, 50 and so on, up to 21
  // directions with 10 samples. The first free one wins. If all are blocked, move stays zero and
  // the creature stands idle while gravity acts.
  for (int i = 0; i <= avoidanceSamples && move == vec3(0.0f); ++i) {
    for (int sign : {-1, 1}) {
      if (i == 0 && sign == 1) continue;
      const vec3 d = i == 0 ? desired : NpcYaw(desired, sign * i * avoidanceAngleStep);
      ++directionsTried;
      if (!IsObstructed(d)) {
        move = d;
        break;
      }
    }
  }
  if (glm::dot(move, move) > 1e-4f) {
    if (!HasGroundAhead(move) || !HasSafeGroundAtNextStep(move)) {
      PickNewTarget(true);
      // Refusing the step must not hold it up in the air: gravity still acts.
      cc->Move(vec3(0, verticalSpeed * dt, 0));
      Animate(vec3(0.0f));
      return;
    }
    // Turns by a share of the remaining angle: at 0.02 seconds a frame and turnSpeed 10, a fifth
    // of it. Only the yaw is kept, so the creature stays upright.
    const quat r = mathf::Slerp(transform().rotation(), mathf::LookRotation(move), dt * turnSpeed);
    const vec3 e = mathf::EulerAngles(r);
    transform().SetRotation(mathf::Euler(0, e.y, 0));
  }
  cc->Move((move * moveSpeed + vec3(0, verticalSpeed, 0)) * dt);
  Animate(move);
}

}  // namespace roost
