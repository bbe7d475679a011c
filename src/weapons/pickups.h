#pragma once
// What a match holds besides weapons: the pickup generator at the arena's
// bonus points, loot boxes that burst into a gun in battle royale, objects
// that explode after enough damage, the time bomb, the ground mine, and small
// self-running effects. The generator's calls are taken only from the master
// client and index their tables only within bounds.

#include <cstdint>
#include <string>
#include <vector>

#include "core/damage_contracts.h"
#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/mathf.h"
#include "platform/engine/random.h"
#include "weapons/bullets.h"

namespace roost {

namespace net {
struct CallInfo;
}
class ParticleSystem;

enum class BonusType : int32_t { Ammo = 0, LifeHeart = 1, Smoke = 2, Molotov = 3 };

class AmmoGenerator : public Component {
  ROOST_COMPONENT(AmmoGenerator)
 public:
  static void Describe(TypeBuilder<AmmoGenerator>& t);
  static AmmoGenerator* instance();

  float spawnPeriod = 10.0f;
  std::vector<Transform*> respawnPoints;
  std::string AmmoPrefab = "AmmoBox", LifeHeartPrefab = "LifeHeartPickup", SmokeGrenadePrefab = "SmokePickup",
              MolotovGrenadePrefab = "MolotovPickup";
  std::vector<std::string> lootItems;

  // u in [0, 1]: (0, 0.2] a heart, (0.2, 0.4] smoke, (0.4, 0.6] a molotov,
  // anything else ammunition.
  static BonusType PickBonus(float u);
  const std::string& TemplateOf(BonusType t) const;
  bool running() const { return IsInvoking("CreateBonus"); }

  void CreateBonus();
  void CreateBonusRPC(int32_t posIndex, int32_t type, const net::CallInfo& info);
  void OnBoomLootBox(const vec3& pos);
  void OnBoomLootBoxR(uint8_t index, vec3 pos, const net::CallInfo& info);
  // A peer that broke a box asks the master for its gun.
  void OnBoomLootBoxAsk(vec3 pos, const net::CallInfo& info);
  void GrantLoot(const vec3& pos);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void StartGenerating();
  int masterHandler_ = -1;
  // Its own stream: pickups do not shift the draws the rest of the match makes.
  Random random_{0xB0BEu};
};

class LootBox : public Component, public IDestroyable {
  ROOST_COMPONENT(LootBox)
 public:
  static void Describe(TypeBuilder<LootBox>& t);
  GameObject* crate = nullptr;
  ParticleSystem* explodeFX = nullptr;
  int hp = 1;
  bool lootGiven = false;  // on the master: its gun was drawn
  void ApplyDamage(float val, int32_t fromWhom) override;
  void ApplyHeal(float) override {}
};

class ExplodableObject : public Component, public IDestroyable {
  ROOST_COMPONENT(ExplodableObject)
 public:
  static void Describe(TypeBuilder<ExplodableObject>& t);
  float hp = 40.0f;
  void ApplyDamage(float val, int32_t fromWhom) override;
  void ApplyHeal(float val) override { hp += val; }
  void Explode(const net::CallInfo& info);
  void DestroySelf();
};

// A time bomb: 3.23 s after it appears it blows, clearing sandbox objects
// around it on the master client.
class BigBarrelBomb : public ArmGrenade {
  ROOST_COMPONENT(BigBarrelBomb)
 public:
  static void Describe(TypeBuilder<BigBarrelBomb>& t);
  void Start() override;
  void Throw(float, float) override;
  void Explode() override;
  // Only the fuse sets it off: someone walking into it does not.
  void OnCollisionEnter(const Collision&) override {}
};

class GroundMine : public ArmGrenade {
  ROOST_COMPONENT(GroundMine)
 public:
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void MineBoomR(const net::CallInfo& info);
  static void Describe(TypeBuilder<GroundMine>& t);

 private:
  bool exploded_ = false;
};

class LifeHeart : public Component {
  ROOST_COMPONENT(LifeHeart)
 public:
  void Start() override;
  void Update() override;

 private:
  vec3 full_{1.0f};
  float t_ = 0.0f;
  bool growing_ = false;
};

// Grows out and shrinks away along its curve, then goes back to the pool.
class Explosion : public Component {
  ROOST_COMPONENT(Explosion)
 public:
  static void Describe(TypeBuilder<Explosion>& t);
  // The curve as evenly spaced samples over 0..1.
  std::vector<float> animationCurve{0.0f, 0.3f, 0.7f, 1.0f};
  float duration = 0.6f;
  float Evaluate(float t) const;
  void OnEnable() override;
  void Update() override;

 private:
  float elapsed_ = 0.0f;
};

// Switches its object off outside battle royale (the loot boxes of a map).
class BattleRoyaleOnly : public Component {
  ROOST_COMPONENT(BattleRoyaleOnly)
 public:
  static void Describe(TypeBuilder<BattleRoyaleOnly>&) {}
  void Awake() override;
};

class RecycleAfteTime : public Component {
  ROOST_COMPONENT(RecycleAfteTime)
 public:
  static void Describe(TypeBuilder<RecycleAfteTime>& t);
  float time = 2.0f;
  void Start() override;
};

}  // namespace roost
