/*
 * Runs a physics creature that wanders, fights, flees and dies. FixedUpdate first settles which
 * peer drives the body and calls Tick only there. Tick removes a dead creature, recovers from
 * falls and jams, lets UpdateMood choose the mood, then hands over to one behaviour after another
 * until one returns true. ApplyDamage does not react by itself: it stores provokedTarget and
 * provokedUntil, which the next UpdateMood reads. The behaviours share steering, which holds the
 * path and the chase detour, so whoever changes the goal also has to clear or rebuild these.
 */
#include "npc/simple_wander_npc_rigidbody.h"

#include <algorithm>
#include <cmath>

#include "core/game_config.h"
#include "core/game_mode_util.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "platform/anim/animator.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/net/net_view.h"
#include "platform/net/network_service.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/rigidbody.h"

namespace roost {

ROOST_COMPONENT_IMPL(SimpleWanderNpcRigidbody)

namespace {

using Npc = SimpleWanderNpcRigidbody;

// Npc inherits the tuning fields, but a pointer to one has the base class in its type. The cast
// turns it into a pointer to a member of Npc, so that Field sees one owner type throughout; F is
// deduced from the field.
template <class F>
F Npc::*Tune(F NpcSteeringTuning::*m) {
  return static_cast<F Npc::*>(m);
}

// Flat distance: reach and chase limits ignore height differences.
float FlatDist(const vec3& a, const vec3& b) { return glm::length(vec3(a.x - b.x, 0, a.z - b.z)); }

// One list per context, shared by its creatures. The stamp lies far in the past so that the first
// lookup fills the list. The entries are weak because a creature may be destroyed between two
// rebuilds.
struct NpcCache {
  double stamp = -999.0;
  std::vector<Weak<Npc>> all;
};

// Takes null, so an expired weak entry can be passed straight in.
bool Alive(const Npc* n) { return n && !n->isDead && n->gameObject().activeInHierarchy(); }

}  // namespace

void SimpleWanderNpcRigidbody::Describe(TypeBuilder<SimpleWanderNpcRigidbody>& t) {
  t.Field("animator", &Npc::animator)
      .Field("idleStateName", &Npc::idleStateName)
      .Field("walkStateName", &Npc::walkStateName)
      .Field("animMoveThreshold", &Npc::animMoveThreshold)
      .Field("animCrossFade", &Npc::animCrossFade)
      .Field("useAttackBool", &Npc::useAttackBool)
      .Field("attackBoolName", &Npc::attackBoolName)
      .Field("useAttackTrigger", &Npc::useAttackTrigger)
      .Field("attackTriggerName", &Npc::attackTriggerName)
      .Field("attackAnimDuration", &Npc::attackAnimDuration)
      .Field("wanderRadius", &Npc::wanderRadius)
      .Field("limitWanderToSpawn", &Npc::limitWanderToSpawn)
      .Field("minPointDistance", &Npc::minPointDistance)
      .Field("maxPointDistance", &Npc::maxPointDistance)
      .Field("reachDistance", &Npc::reachDistance)
      .Field("idlePauseChance", &Npc::idlePauseChance)
      .Field("idlePauseMin", &Npc::idlePauseMin)
      .Field("idlePauseMax", &Npc::idlePauseMax)
      .Field("moveSpeed", &Npc::moveSpeed)
      .Field("turnSpeed", &Npc::turnSpeed)
      .Field("smartTargetAttempts", &Npc::smartTargetAttempts)
      .Field("attackWhenProvoked", &Npc::attackWhenProvoked)
      .Field("aggroDuration", &Npc::aggroDuration)
      .Field("detectionRadius", &Npc::detectionRadius)
      .Field("provokedChaseRadius", &Npc::provokedChaseRadius)
      .Field("provokeFallbackScanRadius", &Npc::provokeFallbackScanRadius)
      .Field("meleeAttackDistance", &Npc::meleeAttackDistance)
      .Field("meleeDamage", &Npc::meleeDamage)
      .Field("meleeCooldown", &Npc::meleeCooldown)
      .Field("fleeDistance", &Npc::fleeDistance)
      .Field("fleeFromAggressiveNpcs", &Npc::fleeFromAggressiveNpcs)
      .Field("aggressiveFearRadius", &Npc::aggressiveFearRadius)
      .Field("fleeSpeedMultiplier", &Npc::fleeSpeedMultiplier)
      .Field("aggressiveMode", &Npc::aggressiveMode)
      .Field("aggressiveScanInterval", &Npc::aggressiveScanInterval)
      .Field("aggressiveAcquireRadius", &Npc::aggressiveAcquireRadius)
      .Field("aggressiveChaseRadius", &Npc::aggressiveChaseRadius)
      .Field("maxHp", &Npc::maxHp)
      .Field("destroyAfterDeathDelay", &Npc::destroyAfterDeathDelay)
      .Field("deathStateName", &Npc::deathStateName)
      .Field("voiceSource", &Npc::voiceSource)
      .Field("voiceClips", &Npc::voiceClips)
      .Field("voiceMinInterval", &Npc::voiceMinInterval)
      .Field("voiceMaxInterval", &Npc::voiceMaxInterval)
      .Field("voiceVolume", &Npc::voiceVolume)
      // The steering's tuning, authored on the same template.
      .Field("groundProbeUp", Tune(&NpcSteeringTuning::groundProbeUp))
      .Field("groundProbeDown", Tune(&NpcSteeringTuning::groundProbeDown))
      .Field("maxAllowedDrop", Tune(&NpcSteeringTuning::maxAllowedDrop))
      .Field("ledgeProbeAhead", Tune(&NpcSteeringTuning::ledgeProbeAhead))
      .Field("fallRespawnDistance", Tune(&NpcSteeringTuning::fallRespawnDistance))
      .Field("obstacleCheckDistance", Tune(&NpcSteeringTuning::obstacleCheckDistance))
      .Field("obstacleCheckRadius", Tune(&NpcSteeringTuning::obstacleCheckRadius))
      .Field("avoidanceSamples", Tune(&NpcSteeringTuning::avoidanceSamples))
      .Field("avoidanceAngleStep", Tune(&NpcSteeringTuning::avoidanceAngleStep))
      .Field("wallFollowAngle", Tune(&NpcSteeringTuning::wallFollowAngle))
      .Field("wallFollowDuration", Tune(&NpcSteeringTuning::wallFollowDuration))
      .Field("clearanceProbeDistance", Tune(&NpcSteeringTuning::clearanceProbeDistance))
      .Field("chaseObstacleLookahead", Tune(&NpcSteeringTuning::chaseObstacleLookahead))
      .Field("chaseDetourDistance", Tune(&NpcSteeringTuning::chaseDetourDistance))
      .Field("chaseDetourReachDistance", Tune(&NpcSteeringTuning::chaseDetourReachDistance))
      .Field("chaseDetourDuration", Tune(&NpcSteeringTuning::chaseDetourDuration))
      .Field("chaseDetourRepathInterval", Tune(&NpcSteeringTuning::chaseDetourRepathInterval))
      .Field("chaseDetourSideLockDuration", Tune(&NpcSteeringTuning::chaseDetourSideLockDuration))
      .Field("chaseDirectClearConfirmTime", Tune(&NpcSteeringTuning::chaseDirectClearConfirmTime))
      .Field("obstacleLayers", Tune(&NpcSteeringTuning::obstacleLayers))
      .Field("smartPathfinding", Tune(&NpcSteeringTuning::smartPathfinding))
      .Field("pathCellSize", Tune(&NpcSteeringTuning::pathCellSize))
      .Field("pathGridHalfExtent", Tune(&NpcSteeringTuning::pathGridHalfExtent))
      .Field("pathRepathInterval", Tune(&NpcSteeringTuning::pathRepathInterval))
      .Field("pathWaypointReachDistance", Tune(&NpcSteeringTuning::pathWaypointReachDistance))
      .Field("pathMaxStepHeight", Tune(&NpcSteeringTuning::pathMaxStepHeight))
      .Field("corridorDirectionSamples", Tune(&NpcSteeringTuning::corridorDirectionSamples))
      .Field("pathAgentRadiusScale", Tune(&NpcSteeringTuning::pathAgentRadiusScale))
      .Field("gridPathMinDistance", Tune(&NpcSteeringTuning::gridPathMinDistance))
      .Field("stuckCheckInterval", Tune(&NpcSteeringTuning::stuckCheckInterval))
      .Field("stuckMoveEpsilon", Tune(&NpcSteeringTuning::stuckMoveEpsilon))
      .Field("stuckRepathCooldown", Tune(&NpcSteeringTuning::stuckRepathCooldown))
      .Field("hardStuckStrikesForRecovery", Tune(&NpcSteeringTuning::hardStuckStrikesForRecovery))
      .Field("preferredRespawnX", Tune(&NpcSteeringTuning::preferredRespawnX))
      .Field("preferredRespawnY", Tune(&NpcSteeringTuning::preferredRespawnY))
      .Field("preferredRespawnZ", Tune(&NpcSteeringTuning::preferredRespawnZ))
      .Field("respawnSearchRadius", Tune(&NpcSteeringTuning::respawnSearchRadius))
      .Field("respawnSearchAttempts", Tune(&NpcSteeringTuning::respawnSearchAttempts))
      .Field("respawnClearancePadding", Tune(&NpcSteeringTuning::respawnClearancePadding));
}

double Npc::Now() const { return context().time().time; }
// Movement runs from FixedUpdate, so it is scaled by the fixed step and not by the frame time.
float Npc::Dt() const { return context().time().fixedDeltaTime; }

// Zero stands for a creature with no view; DealDamage passes this id on as the source of the hit.
int32_t Npc::ViewId() const { return view_ ? view_->viewID : 0; }

// Decides which peer simulates the creature. Without a replicated view every copy is local and
// runs itself; in a room only the owner's does.
bool Npc::RunsHere() const {
  if (!view_ || view_->viewID == 0) return true;
  auto& net = net::NetworkService::For(context());
  // Outside a room nobody else can run it.
  return !net.session().inRoom() || view_->isMine();
}

// Rebuilds the list once it is older than CachedAllNpcsTtl, which saves a full object search per
// creature and scan. A newly spawned creature shows up only after the next rebuild. The reference
// points at the shared list, and a later call may refill it, so it should not be kept.
const std::vector<Weak<Npc>>& Npc::AllNpcs(Context& ctx) {
  NpcCache& c = ctx.Get<NpcCache>();
  const double now = ctx.time().time;
  if (now - c.stamp > CachedAllNpcsTtl) {
    c.stamp = now;
    c.all.clear();
    for (Npc* n : ctx.FindObjectsOfType<Npc>()) c.all.emplace_back(n);
  }
  return c.all;
}

// Built anew on each call, so a change to the wander fields takes effect at once.
NpcWanderArea Npc::Area() const {
  NpcWanderArea a;
  a.spawnPos = spawnPos;
  a.wanderRadius = wanderRadius;
  a.limitWanderToSpawn = limitWanderToSpawn;
  a.minPointDistance = minPointDistance;
  a.maxPointDistance = maxPointDistance;
  return a;
}

void Npc::Awake() {
  body_ = gameObject().GetComponent<Rigidbody>();
  capsule_ = gameObject().GetComponent<CapsuleCollider>();
  view_ = gameObject().GetComponent<net::NetView>();
  if (!animator) animator = gameObject().GetComponentInChildren<Animator>();
  if (!voiceSource) voiceSource = gameObject().GetComponentInChildren<AudioSource>();
  spawnPos = transform().position();
  currentHp = maxHp;
  if (body_) {
    body_->interpolate = true;
    // Physics must not tip the creature over; yaw stays free for TurnToward.
    body_->constraints = constraints::FreezeRotationX | constraints::FreezeRotationZ;
    body_->drag = 6.0f;
    body_->angularDrag = 20.0f;
  }
  // Has to follow the component lookups, whose results it takes. The last argument is this object
  // in its role as the steering's tuning.
  steering.Bind(transform(), body_, capsule_, *this);
  // Only reserves room; the bag is filled by RefillVoiceBag when the first clip is due.
  voiceBag.reserve(voiceClips.size());
}

void Npc::Start() {
  // Authored values are in by now.
  spawnPos = transform().position();
  currentHp = maxHp;
  steering.lastStuckPos = spawnPos;
  // The lower bound is at least 0.1 and the upper at least the lower, so swapped settings still
  // give a valid range: a minimum of 8 with a maximum of 5 waits exactly 8.
  const float lo = std::max(0.1f, voiceMinInterval);
  nextVoiceTime = Now() + context().random().Range(lo, std::max(lo, voiceMaxInterval));
  SyncBodyToOwnership();
  // Only the driving peer snaps and picks a target; elsewhere the position comes from the owner.
  if (RunsHere()) {
    steering.SnapToGround();
    PickNewTarget(false);
  }
  steering.StaggerFirstRebuild();
}

// Called on each physics step, so a change of owner takes effect at the next one. A dead body is
// left alone, since Die has made it kinematic for good.
void Npc::SyncBodyToOwnership() {
  const bool here = RunsHere();
  // Other peers show the owner's pose: their copy must not fall on its own.
  if (body_ && !isDead) body_->isKinematic = !here;
  // True only on the step where this peer starts to drive the creature, because ranHere_ still
  // holds the previous answer.
  if (here && !ranHere_) {
    // Taken over (the owner left): start from where the copy stands.
    steering.lastStuckPos = transform().position();
    steering.ClearPath();
    // Makes WanderBehaviour pick a target from the present position.
    hasTarget = false;
    // A copy that died before the hand-over is removed by its new owner.
    if (isDead && destroyAtTime < 0.0) destroyAtTime = Now() + std::max(0.0f, destroyAfterDeathDelay);
  }
  ranHere_ = here;
}

void Npc::FixedUpdate() {
  SyncBodyToOwnership();
  if (!ranHere_) return;
  Tick();
}

// The order matters. Death comes before the mode check, so a dead creature is removed in any mode.
// Recovery comes before the mood and the behaviours, so these see the corrected position and
// target.
void Npc::Tick() {
  Context& ctx = context();
  if (isDead) {
    if (destroyAtTime > 0.0 && Now() >= destroyAtTime) {
      // Cleared first so that the removal is requested only once, even if the object lives on for
      // another step.
      destroyAtTime = -1.0;
      if (view_ && view_->viewID != 0 && net::NetworkService::For(ctx).session().inRoom())
        net::NetworkService::For(ctx).Destroy(&gameObject());
      else
        ctx.Destroy(&gameObject());
    }
    return;
  }
  // With no GameController there is no match and the creature acts freely.
  if (GameController::instance(ctx) && !GameModeUtil::IsCreativeMode(CurrentGameMode())) {
    ShowIdle();
    return;
  }
  TryVoice();
  // After a rescue the old path starts in the wrong place; PickNewTarget clears it and chooses a
  // far point.
  if (steering.UpdateFallRescue(spawnPos.y)) PickNewTarget(true);
  vec3 bypass;
  // bypass is read only for the Bypass result, where it replaces the target.
  switch (steering.UpdateStuck(Area(), bypass)) {
    case NpcSteering::Stuck::Bypass:
      targetPos = bypass;
      hasTarget = true;
      break;
    case NpcSteering::Stuck::Recovered: PickNewTarget(true); break;
    case NpcSteering::Stuck::None: break;
  }
  UpdateMood();

  // A pause holds only while wandering, so a provoked or frightened creature moves at once even if
  // pauseUntil lies ahead. The animator is frozen meanwhile and set back to normal speed below.
  if (mood == NpcMood::Wander && Now() < pauseUntil) {
    if (animator) animator->speed = 0.0f;
    return;
  }
  if (animator) animator->speed = 1.0f;
  // A behaviour that returns false passes the step on. An aggressive creature without a scanned
  // target still has the Attack mood, so it tries its provoker next and wanders after that.
  if (aggressiveMode && AggressiveBehaviour()) return;
  if (mood == NpcMood::Attack) {
    MatchCharacter* p = provokedTarget.get();
    if (AttackBehaviour(p ? &p->transform() : nullptr, p)) return;
  }
  if (mood == NpcMood::Flee && FleeBehaviour()) return;
  WanderBehaviour();
}

// The first match wins: aggressive mode, then a living provoker within provokedUntil, then a
// feared aggressive creature nearby, then wandering. Each branch also sets fleeFromTarget and
// panicFlee, so nothing is left over from an earlier mood.
void Npc::UpdateMood() {
  if (aggressiveMode) {
    mood = NpcMood::Attack;
    fleeFromTarget = nullptr;
    panicFlee = false;
    return;
  }
  MatchCharacter* p = provokedTarget.get();
  if (p && p->IsAlive() && Now() <= provokedUntil) {
    fleeFromTarget = &p->gameObject();
    panicFlee = false;
    mood = attackWhenProvoked ? NpcMood::Attack : NpcMood::Flee;
    return;
  }
  // The provoker is dead, gone or out of time; a new hit is needed to set it again.
  provokedTarget = nullptr;
  if (fleeFromAggressiveNpcs) {
    if (Now() >= nextThreatScanTime) {
      // Between scans the cached threat stands in, so flight does not stop and start with the
      // scan.
      nextThreatScanTime = Now() + 0.35;
      Npc* best = nullptr;
      float bestD = aggressiveFearRadius;
      const vec3 me = transform().position();
      for (const auto& w : AllNpcs(context())) {
        Npc* n = w.get();
        if (n == this || !Alive(n) || !n->aggressiveMode) continue;
        const float d = glm::length(n->transform().position() - me);
        if (d <= aggressiveFearRadius && (!best || d < bestD)) {
          best = n;
          bestD = d;
        }
      }
      // Null when nobody was in range, which ends the flight at this scan.
      cachedAggressiveThreat = best;
    }
    Npc* threat = cachedAggressiveThreat.get();
    // The threat may have died since the scan, so life is checked on every step; distance is
    // judged only by the next scan.
    if (threat && Alive(threat)) {
      panicFlee = true;
      fleeFromTarget = &threat->gameObject();
      mood = NpcMood::Flee;
      return;
    }
  }
  mood = NpcMood::Wander;
  fleeFromTarget = nullptr;
  panicFlee = false;
}

// Returns true when the chase has used up this step, even if the creature had to stand still.
// Beyond the larger of the two radii it returns false and the caller falls back to something else.
// The provoker is not forgotten then, so the chase resumes if it comes back in time.
bool Npc::AttackBehaviour(Transform* target, MatchCharacter* asPlayer) {
  (void)asPlayer;
  const vec3 me = transform().position();
  if (!target || FlatDist(target->position(), me) > std::max(detectionRadius, provokedChaseRadius)) {
    steering.ClearChaseDetour();
    return false;
  }
  return [&] {
    const vec3 dir = steering.ResolveChaseMoveDirection(me, target->position(), target);
    const bool moving = glm::dot(dir, dir) > 1e-4f;
    if (moving) TurnToward(dir);
    if (FlatDist(target->position(), me) > meleeAttackDistance) {
      // At an unsafe edge the creature waits and faces its way instead of giving up the target.
      if (moving && steering.IsSafeGroundAhead(dir, true)) {
        MoveBody(dir, moveSpeed);
        Animate(dir);
      } else {
        ShowIdle();
      }
      return true;
    }
    // Idle comes first so that the attack animation started by TryMelee has the last word.
    ShowIdle();
    TryMelee(*target);
    return true;
  }();
}

// Keeps a target between scans and replaces it at each one with the nearest living player or
// creature inside aggressiveAcquireRadius. Players are looked at first and the comparison is
// strict, so at equal distance the player is chosen.
bool Npc::AggressiveBehaviour() {
  const double now = Now();
  if (now >= nextAggressiveScanTime) {
    nextAggressiveScanTime = now + std::max(0.1f, aggressiveScanInterval);
    const vec3 me = transform().position();
    Transform* best = nullptr;
    float bestD = 0.0f;
    if (GameController* gc = GameController::instance(context()))
      for (const auto& w : gc->Players) {
        MatchCharacter* p = w.get();
        if (!p || !p->IsAlive() || !p->gameObject().activeInHierarchy()) continue;
        const float d = glm::length(p->transform().position() - me);
        if (d <= aggressiveAcquireRadius && (!best || d < bestD)) {
          best = &p->transform();
          bestD = d;
        }
      }
    for (const auto& w : AllNpcs(context())) {
      Npc* n = w.get();
      if (n == this || !Alive(n)) continue;
      const float d = glm::length(n->transform().position() - me);
      if (d <= aggressiveAcquireRadius && (!best || d < bestD)) {
        best = &n->transform();
        bestD = d;
      }
    }
    // A scan that finds nobody drops the old target too, even one still inside the chase radius.
    aggressiveTarget = best ? &best->gameObject() : nullptr;
  }
  Transform* target = aggressiveTarget ? &aggressiveTarget->transform() : nullptr;
  if (target) {
    // A target that died since the scan is no target.
    MatchCharacter* p = target->gameObject().GetComponent<MatchCharacter>();
    Npc* n = target->gameObject().GetComponent<Npc>();
    if ((p && !p->IsAlive()) || (n && !Alive(n))) target = nullptr;
  }
  if (!target) {
    aggressiveTarget = nullptr;
    steering.ClearChaseDetour();
    return false;
  }
  if (FlatDist(target->position(), transform().position()) > aggressiveChaseRadius) {
    aggressiveTarget = nullptr;
    return false;
  }
  // AttackBehaviour applies its own range limit as well, so the shorter of the two decides.
  return AttackBehaviour(target, nullptr);
}

bool Npc::FleeBehaviour() {
  GameObject* threatObj = fleeFromTarget.get();
  if (!threatObj) return false;
  Transform* threat = &threatObj->transform();
  steering.ClearChaseDetour();
  const vec3 me = transform().position();
  vec3 away = vec3(me.x - threat->position().x, 0, me.z - threat->position().z);
  // Almost on top of the threat there is no usable direction away from it, so the creature runs
  // the way it faces.
  if (glm::length(away) < 0.1f) away = vec3(transform().forward().x, 0, transform().forward().z);
  away = NpcFlatNormalized(away);
  vec3 flee = me + away * fleeDistance;
  vec3 g;
  float drop;
  // With no ground under the point, the flat point is kept as the goal.
  if (steering.ProbeGround(flee, g, drop)) flee = g;
  // Stored as the ordinary target too, so when the fear ends the creature goes on to this point
  // instead of turning straight back.
  targetPos = flee;
  hasTarget = true;
  steering.RebuildPathIfNeeded(flee, threat, panicFlee);
  steering.AdvancePath();
  // The flee point is the default goal, which stands if CurrentWaypoint leaves it unchanged.
  vec3 goal = flee;
  steering.CurrentWaypoint(goal);
  const vec3 dir = steering.ResolveNavigationMoveDirection(me, goal - me, false, threat);
  if (glm::dot(dir, dir) > 1e-4f && steering.IsSafeGroundAhead(dir, false)) {
    TurnToward(dir);
    // Panic speeds up by fleeSpeedMultiplier but by no less than 1.05, so a setting of 0.8 still
    // gives 1.05. Flight from a provoker uses a fixed 1.1.
    MoveBody(dir, moveSpeed * (panicFlee ? std::max(1.05f, fleeSpeedMultiplier) : 1.1f));
    Animate(dir);
  } else {
    ShowIdle();
  }
  // True even when blocked, so that wandering does not take over and lead back to the threat.
  return true;
}

// The last resort of Tick, and the only behaviour that picks random targets. It also runs after a
// failed attack or flight, with whatever target is set, and picks one only if there is none.
void Npc::WanderBehaviour() {
  if (!hasTarget) PickNewTarget(false);
  steering.RebuildPathIfNeeded(targetPos, nullptr, false);
  steering.AdvancePath();
  vec3 goal = targetPos;
  steering.CurrentWaypoint(goal);
  const vec3 me = transform().position();
  if (FlatDist(goal, me) <= reachDistance) {
    // The next target is chosen right away, but the pause set here keeps Tick from walking to it
    // until the time is up.
    MaybePause();
    PickNewTarget(false);
    ShowIdle();
    return;
  }
  const vec3 dir = steering.ResolveNavigationMoveDirection(me, goal - me, false, nullptr);
  const bool moving = glm::dot(dir, dir) > 1e-4f;
  if (moving && !steering.IsSafeGroundAhead(dir, false)) {
    // The way leads over an unsafe edge, so the target is dropped for a far one; the step itself
    // is not taken.
    PickNewTarget(true);
    ShowIdle();
    return;
  }
  if (moving) {
    TurnToward(dir);
    MoveBody(dir, moveSpeed);
  }
  // With a zero direction this shows the idle state.
  Animate(dir);
}

void Npc::MaybePause() {
  if (context().random().value() < std::clamp(idlePauseChance, 0.0f, 1.0f)) {
    // Same guard as for the voice: at least 0.05, and never an upper bound below the lower.
    const float lo = std::max(0.05f, idlePauseMin);
    pauseUntil = Now() + context().random().Range(lo, std::max(lo, idlePauseMax));
  }
}

// Samples random points, keeps those with ground and some free space toward them, and takes the
// best score. If none passes, it falls back to a corridor direction, so a target is set in every
// case. forceFar adds six tries and fixes the distance at the maximum, for a creature that has to
// get away from where it is.
void Npc::PickNewTarget(bool forceFar) {
  // Old waypoints lead to the previous target and must go before the new path is built.
  steering.ClearPath();
  const int tries = smartTargetAttempts + (forceFar ? 6 : 0);
  const vec3 me = transform().position();
  const vec3 castFrom = steering.CastOrigin();
  Random& rnd = context().random();
  bool found = false;
  float bestScore = 0.0f;
  vec3 best(0.0f);
  const NpcWanderArea area = Area();
  for (int i = 0; i < tries; ++i) {
    glm::vec2 c = rnd.insideUnitCircle();
    vec3 dir = glm::dot(c, c) < 1e-8f ? vec3(1, 0, 0) : glm::normalize(vec3(c.x, 0, c.y));
    const float dist = forceFar ? maxPointDistance : rnd.Range(minPointDistance, maxPointDistance);
    const vec3 cand = area.Limit(me + dir * dist);
    vec3 ground;
    float drop;
    if (!steering.ProbeGround(cand, ground, drop)) continue;
    const float clearance = steering.MeasureClearance(castFrom, ground - me);
    // Refuses points with a wall right in front: with obstacleCheckDistance 1.2, a clearance below
    // 0.42 is too little.
    if (clearance < 0.35f * obstacleCheckDistance) continue;
    const vec3 d = ground - me;
    // The squared distance dominates and the clearance mostly settles near ties. A point 10 away
    // with clearance 2 scores 101, one 8 away with clearance 10 only 69.
    const float score = glm::dot(d, d) + 0.5f * clearance;
    if (!found || score > bestScore) {
      found = true;
      bestScore = score;
      best = ground;
    }
  }
  if (!found) {
    vec3 facing = NpcFlatNormalized(transform().forward());
    // The forward vector can be vertical, which leaves nothing after flattening.
    if (facing == vec3(0.0f)) facing = mathf::kForward;
    vec3 corridor = steering.PickCorridorDirection(castFrom, facing);
    if (glm::dot(corridor, corridor) < 1e-4f) corridor = facing;
    // Goes part of the way only: a minimum of 4 and a maximum of 12 give 7.8.
    best = me + corridor * std::max(minPointDistance, 0.65f * maxPointDistance);
    vec3 ground;
    float drop;
    if (steering.ProbeGround(best, ground, drop)) best = ground;
  }
  targetPos = best;
  hasTarget = true;
  steering.RebuildPathIfNeeded(targetPos, nullptr, false);
}

// Covers a share of the remaining angle on each step, so the turn slows as it closes in: a step of
// 0.02 with turnSpeed 8 takes 16 percent. A zero direction is refused because it has no heading.
void Npc::TurnToward(const vec3& dir) {
  const vec3 f = NpcFlatNormalized(dir);
  if (f == vec3(0.0f)) return;
  const quat r = mathf::Slerp(transform().rotation(), mathf::LookRotation(f), Dt() * turnSpeed);
  if (body_)
    body_->MoveRotation(r);
  else
    transform().SetRotation(r);
}

// Moves in the plane only and leaves height to physics. Speed 3 at a step of 0.02 gives 0.06.
void Npc::MoveBody(const vec3& dir, float speed) {
  const vec3 step = vec3(dir.x, 0, dir.z) * speed * Dt();
  const vec3 p = transform().position() + step;
  if (body_)
    body_->MovePosition(p);
  else
    transform().SetPosition(p);
}

void Npc::Animate(const vec3& moveDir) {
  lastMoveDir = moveDir;
  if (!animator) return;
  animator->speed = 1.0f;
  // The attack flag is ended here, not by a timer, so this has to keep being called after an
  // attack. While it is set, the walk and idle fades are held back.
  if (useAttackBool) {
    const bool attacking = Now() < attackAnimUntil;
    animator->SetBool(attackBoolName, attacking);
    if (attacking) return;
  }
  const std::string& want = glm::length(moveDir) >= animMoveThreshold ? walkStateName : idleStateName;
  if (animState_ != want) {
    animState_ = want;
    animator->CrossFade(want, animCrossFade);
  }
}

void Npc::StartAttackAnim() {
  // Only the flag needs an end time, which Animate checks; a trigger is fired once and forgotten.
  attackAnimUntil = useAttackBool ? Now() + std::max(0.05f, attackAnimDuration) : 0.0;
  if (!animator) return;
  if (useAttackTrigger) animator->SetTrigger(attackTriggerName);
  if (useAttackBool) animator->SetBool(attackBoolName, true);
}

void Npc::TryMelee(Transform& target) {
  if (Now() < nextMeleeTime) return;
  // The cooldown is spent whether or not the blow finds something to damage.
  nextMeleeTime = Now() + meleeCooldown;
  StartAttackAnim();
  // A target that cannot take damage is dropped, so the creature does not keep striking at it
  // until the next scan.
  if (!DealDamage(target, meleeDamage)) aggressiveTarget = nullptr;
}

// Searches the whole hierarchy for an IDamageReciver before it looks for an IDestroyable, so a
// receiver on a distant child wins over a destroyable on the target itself. The first match ends
// the search, so one blow damages one component. The creature's own component is skipped.
bool Npc::DealDamage(Transform& target, float dmg) {
  const int32_t id = ViewId();
  // The target, then its parents, then everything below it.
  auto find = [&](auto pick) -> bool {
    for (Transform* t = &target; t; t = t->parent())
      if (pick(t->gameObject())) return true;
    // A lambda cannot name itself, so it is handed in as self to recurse depth first through the
    // children.
    auto below = [&](auto& self, Transform& t) -> bool {
      for (Transform* c : t.children())
        if (pick(c->gameObject()) || self(self, *c)) return true;
      return false;
    };
    return below(below, target);
  };
  const bool hit = find([&](GameObject& g) {
    for (auto& c : g.components())
      if (auto* r = dynamic_cast<IDamageReciver*>(c.get()); r && c.get() != this) {
        r->Damage(dmg, id);
        return true;
      }
    return false;
  });
  if (hit) return true;
  return find([&](GameObject& g) {
    for (auto& c : g.components())
      if (auto* d = dynamic_cast<IDestroyable*>(c.get()); d && c.get() != this) {
        d->ApplyDamage(dmg, id);
        return true;
      }
    return false;
  });
}

// Takes off the health and settles whom to blame: the living character behind the view id, else
// the nearest living player within the scan radius, else the local player. Without a
// GameController the damage counts but nobody is blamed.
void Npc::ApplyDamage(float val, int32_t fromWhom) {
  if (val <= 0.0f || isDead) return;
  currentHp -= val;
  Context& ctx = context();
  MatchCharacter* provoker = nullptr;
  if (GameController* gc = GameController::instance(ctx)) {
    if (net::NetView* v = net::NetworkService::For(ctx).FindView(fromWhom))
      if (auto* c = v->gameObject().GetComponent<MatchCharacter>(); c && c->IsAlive()) provoker = c;
    if (!provoker) {
      // The radius is at least 1, even if the setting is zero or negative.
      const float r = std::max(1.0f, provokeFallbackScanRadius);
      float bestD = r;
      const vec3 me = transform().position();
      for (const auto& w : gc->Players) {
        MatchCharacter* p = w.get();
        if (!p || !p->IsAlive()) continue;
        const float d = glm::length(p->transform().position() - me);
        if (d <= r && (!provoker || d <= bestD)) {  // the later of equals wins
          provoker = p;
          bestD = d;
        }
      }
    }
    if (!provoker) provoker = gc->ourPlayer();
  }
  // ourPlayer may give null, and then an earlier provoker stays. Each hit with a provoker restarts
  // the aggro time.
  if (provoker) {
    provokedTarget = provoker;
    provokedUntil = Now() + aggroDuration;
  }
  if (currentHp <= 0.0f) {
    currentHp = 0.0f;
    Die();
  }
}

// Stops at maxHp, and a dead creature cannot be healed back to life.
void Npc::ApplyHeal(float val) {
  if (val <= 0.0f || isDead) return;
  currentHp = std::min(maxHp, currentHp + val);
}

// Runs once per life, because ApplyDamage returns early when isDead is set. The object stays for
// the death animation until Tick removes it.
void Npc::Die() {
  mood = NpcMood::Wander;
  provokedTarget = nullptr;
  hasTarget = false;
  steering.ClearPath();
  steering.ClearChaseDetour();
  isDead = true;
  attackAnimUntil = 0.0;
  if (animator) {
    animator->speed = 1.0f;
    if (useAttackBool) animator->SetBool(attackBoolName, false);
    animator->CrossFade(deathStateName, 0.12f);
    // Keeps the remembered state in step with what the animator was told.
    animState_ = deathStateName;
  }
  if (capsule_) capsule_->SetEnabled(false);
  if (body_) {
    body_->SetVelocity(vec3(0.0f));
    body_->SetAngularVelocity(vec3(0.0f));
    // With its capsule off the body would fall through the ground, so physics must no longer move
    // it.
    body_->isKinematic = true;
  }
  // A negative delay counts as zero, which means removal at the next Tick.
  destroyAtTime = Now() + std::max(0.0f, destroyAfterDeathDelay);
}

void Npc::TryVoice() {
  const double now = Now();
  if (now < nextVoiceTime) return;
  const float lo = std::max(0.1f, voiceMinInterval);
  // Set before the checks below, so a missed turn waits for a full new interval instead of trying
  // on each step.
  nextVoiceTime = now + context().random().Range(lo, std::max(lo, voiceMaxInterval));
  if (!voiceSource || voiceClips.empty() || voiceSource->isPlaying()) return;
  // The bag holds indexes into voiceClips, so that list must not shrink while a bag is in use.
  if (voiceBagPos >= static_cast<int>(voiceBag.size())) RefillVoiceBag();
  const int clip = voiceBag[voiceBagPos++];
  lastVoiceClipIndex = clip;
  voiceSource->clip = voiceClips[clip];
  voiceSource->volume = std::clamp(voiceVolume, 0.0f, 1.0f);
  voiceSource->loop = false;
  voiceSource->Play();
}

// Shuffles all clip indexes so that each plays once before any repeats. If the new bag opens with
// the clip played last, that entry trades places with a later one: after clip 2, the order 2, 0, 1
// becomes 0, 2, 1 or 1, 0, 2. With a single clip the repeat cannot be avoided.
void Npc::RefillVoiceBag() {
  const int n = static_cast<int>(voiceClips.size());
  voiceBag.resize(n);
  for (int i = 0; i < n; ++i) voiceBag[i] = i;
  Random& rnd = context().random();
  // Both bounds in this method count on the integer Range leaving out its upper end; i + 1 lets an
  // entry stay where it is.
  for (int i = n - 1; i >= 1; --i) std::swap(voiceBag[i], voiceBag[rnd.Range(0, i + 1)]);
  // The same line never plays twice in a row across refills.
  if (n > 1 && voiceBag[0] == lastVoiceClipIndex) std::swap(voiceBag[0], voiceBag[rnd.Range(1, n)]);
  voiceBagPos = 0;
}

}  // namespace roost
