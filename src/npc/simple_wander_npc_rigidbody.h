#pragma once
// The physics-driven creature of the sandbox maps: it wanders between random
// reachable points, pauses now and then, talks, flees from whoever hurts it
// or from aggressive creatures, fights back when provoked and, in aggressive
// mode, hunts the nearest player or creature. It runs only on the peer that
// owns its replicated object (or everywhere when it has none); the pose goes
// to the others through the object's NetTransform and NpcStateSync.

#include <string>
#include <vector>

#include "core/damage_contracts.h"
#include "npc/npc_steering.h"
#include "platform/engine/component.h"
#include "platform/engine/life.h"

namespace roost {

class Animator;
class GameObject;
class AudioSource;
class CapsuleCollider;
class Rigidbody;
class MatchCharacter;
namespace net {
class NetView;
}

class SimpleWanderNpcRigidbody : public Component,
                                 public IDamageReciver,
                                 public IDestroyable,
                                 public NpcSteeringTuning {
  ROOST_COMPONENT(SimpleWanderNpcRigidbody)
 public:
  static void Describe(TypeBuilder<SimpleWanderNpcRigidbody>& t);

  enum class NpcMood { Wander = 0, Flee = 1, Attack = 2 };
  static constexpr double CachedAllNpcsTtl = 0.75;

  // Authored.
  Animator* animator = nullptr;
  std::string idleStateName = "Idle";
  std::string walkStateName = "Run";
  float animMoveThreshold = 0.08f;
  float animCrossFade = 0.15f;
  bool useAttackBool = true;
  std::string attackBoolName = "Attack";
  bool useAttackTrigger = false;
  std::string attackTriggerName = "Attack";
  float attackAnimDuration = 0.35f;
  float wanderRadius = 18.0f;
  bool limitWanderToSpawn = false;
  float minPointDistance = 4.0f;
  float maxPointDistance = 12.0f;
  float reachDistance = 1.2f;
  float idlePauseChance = 0.18f;
  float idlePauseMin = 0.8f;
  float idlePauseMax = 2.4f;
  float moveSpeed = 3.5f;
  float turnSpeed = 10.0f;
  int smartTargetAttempts = 6;
  bool attackWhenProvoked = true;
  float aggroDuration = 18.0f;
  float detectionRadius = 30.0f;
  float provokedChaseRadius = 120.0f;
  float provokeFallbackScanRadius = 80.0f;
  float meleeAttackDistance = 2.2f;
  float meleeDamage = 12.0f;
  float meleeCooldown = 1.1f;
  float fleeDistance = 16.0f;
  bool fleeFromAggressiveNpcs = true;
  float aggressiveFearRadius = 45.0f;
  float fleeSpeedMultiplier = 1.8f;
  bool aggressiveMode = false;
  float aggressiveScanInterval = 0.6f;
  float aggressiveAcquireRadius = 80.0f;
  float aggressiveChaseRadius = 140.0f;
  float maxHp = 120.0f;
  float destroyAfterDeathDelay = 3.5f;
  std::string deathStateName = "Die";
  AudioSource* voiceSource = nullptr;
  std::vector<std::string> voiceClips;
  float voiceMinInterval = 6.0f;
  float voiceMaxInterval = 14.0f;
  float voiceVolume = 1.0f;

  // Runtime state.
  vec3 spawnPos{0.0f};
  vec3 targetPos{0.0f};
  bool hasTarget = false;
  NpcMood mood = NpcMood::Wander;
  Weak<MatchCharacter> provokedTarget;
  double provokedUntil = 0.0;
  Weak<GameObject> fleeFromTarget;
  bool panicFlee = false;
  double nextMeleeTime = 0.0;
  double pauseUntil = 0.0;
  float currentHp = 0.0f;
  bool isDead = false;
  double destroyAtTime = -1.0;
  Weak<GameObject> aggressiveTarget;
  double nextAggressiveScanTime = 0.0;
  double nextThreatScanTime = 0.0;
  Weak<SimpleWanderNpcRigidbody> cachedAggressiveThreat;
  double attackAnimUntil = 0.0;
  double nextVoiceTime = 0.0;
  std::vector<int> voiceBag;
  int voiceBagPos = 0;
  int lastVoiceClipIndex = -1;
  vec3 lastMoveDir{0.0f};  // what the animation was last given
  NpcSteering steering;

  // IDamageReciver / IDestroyable.
  void Damage(float val, int32_t fromWhom) override { ApplyDamage(val, fromWhom); }
  void Heal(float val) override { ApplyHeal(val); }
  void ApplyDamage(float val, int32_t fromWhom) override;
  void ApplyHeal(float val) override;

  void PickNewTarget(bool forceFar);
  // Runs this peer's behaviour: it has no replicated object or owns it.
  bool RunsHere() const;
  int32_t ViewId() const;
  // The living creatures of this game, refreshed at most every 0.75 s.
  static const std::vector<Weak<SimpleWanderNpcRigidbody>>& AllNpcs(Context& ctx);

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;

 private:
  void Tick();
  void UpdateMood();
  bool AttackBehaviour(Transform* target, MatchCharacter* asPlayer);
  bool AggressiveBehaviour();
  bool FleeBehaviour();
  void WanderBehaviour();
  void MoveBody(const vec3& dir, float speed);
  void TurnToward(const vec3& dir);
  void Animate(const vec3& moveDir);
  void ShowIdle() { Animate(vec3(0.0f)); }
  void TryMelee(Transform& target);
  bool DealDamage(Transform& target, float dmg);
  void StartAttackAnim();
  void Die();
  void TryVoice();
  void RefillVoiceBag();
  void MaybePause();
  void SyncBodyToOwnership();
  NpcWanderArea Area() const;
  double Now() const;
  float Dt() const;

  Rigidbody* body_ = nullptr;
  CapsuleCollider* capsule_ = nullptr;
  net::NetView* view_ = nullptr;
  std::string animState_;
  bool ranHere_ = true;
};

}  // namespace roost
