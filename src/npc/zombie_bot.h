#pragma once
// Networked melee bots. A BotController is owned by the peer that made it
// (the master client for zombies, a room object, so the next master takes it
// over): the owner picks the nearest living player, walks to it and hits it
// in range; attacks and hit points reach the other peers by remote calls,
// the position by the object's transform stream. An InvZombie walks on the
// navigation mesh in arenas that have one, else with its capsule.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/damage_contracts.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class Animator;
class AudioSource;
class BotAnimEvents;
class CharacterController;
class MatchCharacter;
class NavMeshAgent;
namespace net {
struct CallInfo;
class NetView;
}  // namespace net

class BotController : public Component, public IDestroyable, public IDamageReciver {
  ROOST_COMPONENT(BotController)

 public:
  NavMeshAgent* agent = nullptr;
  float damagePerAttack = 10.0f;
  float attackDist = 1.6f;
  float hp = 100.0f;
  int attackTypesCount = 1;
  float UpdateTargetPeriod = 2.0f;
  float destroyingDuration = 2.5f;
  // How often a held attack lands: the swing's hit moment.
  float attackPeriod = 1.0f;
  // Tipped over when the bot dies, when it has no animator to fall with.
  GameObject* model = nullptr;
  // States "Idle", "Walk", "Run", "Die"; the bool "Attack", the trigger "Hurt".
  Animator* animator = nullptr;
  // From this ground speed on it plays "Run" rather than "Walk".
  float runSpeed = 4.3f;
  AudioSource* myVoiceAudio = nullptr;
  AudioSource* hitAudio = nullptr;
  std::string dieSound;
  std::string hurtSound;
  // Groans now and then, on every peer.
  std::vector<std::string> voiceClips;
  float voiceMinInterval = 4.0f;
  float voiceMaxInterval = 10.0f;
  bool isAttacking = false;
  static void Describe(TypeBuilder<BotController>& t);

  // The player chased, when the target is a player.
  MatchCharacter* targetPlayer() const { return target_.get(); }
  // What is chased and bitten: a player's object or a bodyguard's.
  GameObject* target() const { return targetObject_.get(); }
  bool isMine() const;
  bool isDead() const { return dead_; }

  void ApplyDamage(float val, int32_t fromWhom) override;
  void ApplyHeal(float) override {}
  void Damage(float val, int32_t fromWhom) override { ApplyDamage(val, fromWhom); }
  void Heal(float) override {}
  void UpdateTarget();
  void DamageTarget();
  void DestroySelf();

  // Remote calls.
  void DamageRPC(float val, int32_t fromWhom);
  void UpdateHP(float newHP, const net::CallInfo& info);
  void StartAttackR(int32_t attackIndex, const net::CallInfo& info);
  void StopAttackR(const net::CallInfo& info);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 protected:
  virtual void OnCreated();
  void CheckAttack();
  void StartAttack();
  void StopAttack();
  void OnMasterClientSwitched();
  void FaceTarget();
  // The walk cycle follows how fast the bot really moves here, so copies
  // that only follow the transform stream walk too.
  void Animate();
  void TryVoice();
  net::NetView* view() const;

  bool TargetInReach(bool inclusive) const;
  void SetTarget(MatchCharacter* player, GameObject* object);

  Weak<MatchCharacter> target_;
  Weak<GameObject> targetObject_;
  BotAnimEvents* animEvents_ = nullptr;
  float attackClock_ = 0.0f;
  bool dead_ = false;
  int masterSub_ = 0;
  vec3 lastPos_{0.0f};
  float groundSpeed_ = 0.0f;
  std::string_view animState_ = "Idle";
  double nextVoiceTime_ = -1.0;
};

class InvZombie : public BotController {
  ROOST_COMPONENT(InvZombie)

 public:
  CharacterController* characterController = nullptr;
  bool useNavMesh = true;
  float walkSpeed = 4.0f;
  vec3 moveDelta{0.0f};
  static void Describe(TypeBuilder<InvZombie>& t);

  void Start() override;
  void Update() override;

 protected:
  void OnCreated() override;
};

// Relays the attack animation's hit moment to the bot it belongs to.
class BotAnimEvents : public Component {
  ROOST_COMPONENT(BotAnimEvents)

 public:
  BotController* myBot = nullptr;
  static void Describe(TypeBuilder<BotAnimEvents>& t);
  void Awake() override;
  void AttackEvent();
};

}  // namespace roost
