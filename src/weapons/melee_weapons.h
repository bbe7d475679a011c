#pragma once
// Weapons that do not fire pooled projectiles through the common release:
// melee weapons hit with a short line or a trigger volume, the flamethrower
// with a fan of lines, and the guns mounted on vehicles send their release
// through the vehicle.

#include "core/gun_info.h"
#include "platform/physics/physics_types.h"
#include "weapons/weapon_script.h"

namespace roost {

class BaseMeleeWeapon : public BaseWeaponScript {
  ROOST_COMPONENT(BaseMeleeWeapon)
 public:
  static void Describe(TypeBuilder<BaseMeleeWeapon>& t);
  float damagePerHit = 12.0f;
  int hitLayers = layermask::DefaultRaycastLayers;
  // Melee reach.
  static constexpr float kReach = 1.4f;
  void Awake() override;
  void PushBullet() override {}
  bool spendsRounds() const override { return false; }
  virtual void ApplyDamege();
};

class MeleeSword : public BaseMeleeWeapon {
  ROOST_COMPONENT(MeleeSword)
 public:
  static void Describe(TypeBuilder<MeleeSword>& t);
};
class BoxingGloves : public BaseMeleeWeapon {
  ROOST_COMPONENT(BoxingGloves)
 public:
  static void Describe(TypeBuilder<BoxingGloves>& t);
};
class Chainsaw : public BaseMeleeWeapon {
  ROOST_COMPONENT(Chainsaw)
 public:
  static void Describe(TypeBuilder<Chainsaw>& t);
};

class Bow : public BaseMeleeWeapon {
  ROOST_COMPONENT(Bow)
 public:
  static void Describe(TypeBuilder<Bow>& t);
  GameObject* arrow = nullptr;
  GameObject* arrowLines = nullptr;
  void ShowArrow() {
    if (arrow) arrow->SetActive(true);
  }
  void HideArrow() {
    if (arrow) arrow->SetActive(false);
  }
  // The arrow is loosed at the release on every peer, toward the aim point
  // on the owner's; the owner's copy hurts what it meets, at any range.
  void PushBullet() override;
  // No reach test of its own: the arrow does the hurting.
  void ApplyDamege() override;
};

// The trigger volume of a melee model: hits replicated objects that enter it.
class MeleeAttackCollider : public Component {
  ROOST_COMPONENT(MeleeAttackCollider)
 public:
  BaseMeleeWeapon* melee = nullptr;
  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
};

// The bow string follows a point after every frame.
class BowLine : public Component {
  ROOST_COMPONENT(BowLine)
 public:
  static void Describe(TypeBuilder<BowLine>& t);
  GameObject* lookPoint = nullptr;
  void LateUpdate() override;
};

class FlameThrowerGun : public BaseWeaponScript {
  ROOST_COMPONENT(FlameThrowerGun)
 public:
  static void Describe(TypeBuilder<FlameThrowerGun>& t);
  ParticleSystem* fireFlameAttack = nullptr;
  ParticleSystem* fireFlameIdle = nullptr;
  float attackDist = 5.0f;
  void PushBullet() override;
  void StopShooting() override;
};

class MissileTurretGun : public SyncShootGun {
  ROOST_COMPONENT(MissileTurretGun)
 public:
  static void Describe(TypeBuilder<MissileTurretGun>& t);
  GunInfo gunInfoOverrided;
  bool useCamRaycastedBulletPoint = false;
  void Awake() override;
  void PushBullet() override;

 private:
  void SyncShot(int muzzle);
};

class TankGun : public MissileTurretGun {
  ROOST_COMPONENT(TankGun)
 public:
  static void Describe(TypeBuilder<TankGun>& t);
};

}  // namespace roost
