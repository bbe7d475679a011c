#pragma once
// A bought bodyguard called into a match. It belongs to the peer of the
// character that called it: there it runs after its owner when the owner
// gets away, takes whoever hurt the owner nearby as its enemy and hits the
// enemy when it comes within reach. Hit points, attacks and the run / idle
// state reach the other peers by remote calls, the position by the
// object's transform stream.

#include <cstdint>
#include <string>

#include "character/character_contracts.h"
#include "core/damage_contracts.h"
#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class Animator;
class AudioSource;
class CharacterController;
class CharacterMotor;
namespace net {
struct CallInfo;
class NetView;
}  // namespace net

class Bodyguard : public Component, public IDestroyable, public IDamageReciver, public IBodyguard {
  ROOST_COMPONENT(Bodyguard)

 public:
  static constexpr float kEnemyRange = 15.0f;
  static constexpr float kRemoveDelay = 3.0f;
  // How often the owner's peer looks for zombies and hunting creatures
  // near the owner.
  static constexpr float kThreatScanPeriod = 0.5f;
  // A zombie or hunting creature this near the owner is stepped up to.
  static constexpr float kEngageRange = 4.5f;

  float hp = 150.0f;
  float damagePerAttack = 15.0f;
  float attackDist = 2.0f;
  float minDistToOwner = 2.1f;
  float speed = 8.0f;
  // How often a held attack lands: the swing's hit moment.
  float attackPeriod = 0.9f;
  CharacterController* characterController = nullptr;
  GameObject* model = nullptr;
  // States "Idle", "Run", "Die"; the bool "Attack" and the trigger "Hurt".
  // Found below the guard when not set.
  Animator* animator = nullptr;
  AudioSource* hitAudio = nullptr;
  std::string hurtSound;
  std::string dieSound;
  bool isAttacking = false;
  bool isChasingOwner = false;
  float lastChTime1 = -10.0f;
  static void Describe(TypeBuilder<Bodyguard>& t);

  CharacterMotor* owner() const { return myOwner_.get(); }
  GameObject* enemy() const { return myEnemy_.get(); }
  const std::string& animState() const { return animState_; }
  bool isMine() const;

  // IBodyguard: on the calling peer, at once after it is made.
  void SetOwner(CharacterMotor* owner) override;
  void OnMyOwnerDamaged(int32_t fromWhomViewId);
  void ApplyDamage(float val, int32_t fromWhom) override;
  void ApplyHeal(float) override {}
  void Damage(float val, int32_t fromWhom) override { ApplyDamage(val, fromWhom); }
  void Heal(float) override {}
  void DamageTarget();
  void DestroySelf();

  // Remote calls.
  void SyncAnimRun(const net::CallInfo& info);
  void SyncAnimIdle(const net::CallInfo& info);
  void DamageRPC(float dmg, int32_t fromWhom);
  void UpdateHP(float newHP, const net::CallInfo& info);
  void StartAttackR(int32_t attackIndex, const net::CallInfo& info);
  void StopAttackR(const net::CallInfo& info);

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void CheckAttack();
  void KeepDistance();
  // Clears an enemy that died and, without one, takes the nearest zombie or
  // hunting creature within reach of the owner: they hurt the owner with
  // no attacker id a guard could follow.
  void ScanThreats();
  bool EnemyAlive() const;
  GameObject* ThreatToEngage() const;
  void Send(const char* method);
  void SetAnimState(const char* state, float fade);
  net::NetView* view() const;

  Weak<CharacterMotor> myOwner_;
  Weak<GameObject> myEnemy_;
  std::string animState_ = "Idle";  // the last state asked of the animator
  float attackClock_ = 0.0f;
  float nextScan_ = 0.0f;
  bool dead_ = false;
  int damagedSub_ = 0;
};

}  // namespace roost
