#pragma once
// A weapon a character carries. All of a character's weapons sit under one
// container; the shown one is current. Fire is replicated by intent: every
// peer runs StartShooting/StopShooting when told, and the attack animation's
// release events call PushBullet on every peer, which makes the projectiles
// there. Only the owner counts ammunition; only the owner's projectiles are
// originals.

#include <cstdint>
#include <string>
#include <vector>

#include "core/gun_info.h"
#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

namespace net {
class NetView;
}
class Animator;
class AudioSource;
class BaseBulletScript;
class CharacterMotor;
class IShootable;
class ParticleSystem;
class PlayerWeaponManager;
class ShopItem;

class BaseWeaponScript : public Component {
  ROOST_COMPONENT(BaseWeaponScript)
 public:
  static void Describe(TypeBuilder<BaseWeaponScript>& t);

  WeaponClass weaponClass = WeaponClass::Gun;
  WeaponMenuCategory weaponMenuCategory = WeaponMenuCategory::Cat1;
  BulletType bulletType = BulletType::GunBullet;
  ShootBtnMode shootBtnMode = ShootBtnMode::ShootOnDown;
  std::vector<GameObject*> bulletPivots;
  ShootType shootType = ShootType::SingleOne;
  bool showCrosshair = true;
  bool hasSniperMode = false;
  float animIndex = 0.0f;
  bool isActiveBattleRoyale = false;
  net::NetView* ownerView = nullptr;
  float shootDuration = 0.1f;
  float autoshootAimDelay = 0.08f;
  float pivotShoulderLengthFPS = 0.65f, pivotHeight = 1.5f, spineRotationOffset = -0.12f;
  int MAX_AMMO = 50;
  int ammo = -1;  // the magazine at creation
  int findedAmmoBonusCount = 6;
  AudioSource* shootSound = nullptr;
  std::string shootClip = "shot";
  std::string dryFireClip = "dry_fire";
  std::string reloadSound = "reload";
  bool isShooting = false;
  bool isLoopSound = false;
  bool isLoopShooting = false;
  bool hasShootCycle = false;
  double shootStartTime = 0.0;
  Animator* animator = nullptr;
  IShootable* shootRPCDelegate = nullptr;
  BaseBulletScript* currentBullet = nullptr;
  std::vector<ParticleSystem*> muzzleFlashes;
  ParticleSystem* shellFX = nullptr;
  bool doNotOvveridePivotDir = false;
  GameObject* fpsCameraPivot = nullptr;
  bool continueSootAfterReload = true;
  // First-person kick per shot: degrees of pitch, and a field-of-view push.
  float recoilKick = 1.2f;
  float fovKick = 1.5f;
  CharacterMotor* player = nullptr;
  int shootedBulletsCount = 0;
  bool isReloading = false;

  float damage();
  std::string gunId() const;
  int32_t parentViewID() const;
  const GunInfo* gunInfo();
  PlayerWeaponManager* manager() const;
  bool isMine() const;
  bool isLocalPlayer() const;

  virtual void Show(bool show);
  virtual void StartShooting(float holdStrength);
  virtual void StopShooting();
  virtual void PushBullet();
  virtual void CreateBullet(int bulletPivotIndex);
  virtual void ShootFromRPC(const vec3& pos, const vec3& rot, float timeSince);
  virtual void ThrowFromRPC(const vec3& pos, const vec3& rot, float strength);
  virtual bool OnFindAmmo();
  // False for a weapon whose magazine never runs down (blades, gloves, the
  // bow): its count is no news to the player and stays hidden.
  virtual bool spendsRounds() const { return true; }
  // What the counters show: the magazine, or -1 (hidden).
  int shownAmmo() const { return spendsRounds() ? ammo : -1; }

  void Reload();
  void OnReload();
  void OnReloadFinished();
  void OnShootCycleEnded();
  void StopReloading() { isReloading = false; }
  void ResetAmmoCount();
  void OnPlyerThrowGrenade();
  void UpdateAmmoUI();
  void UpdateIconUI();
  void PlayReloadSound();
  void PlayMuzzleFlashes(bool play);
  void PlayShellFX(bool play);
  // The muzzle a release uses next.
  int QueueMuzzle() const;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  void PlayShotOnce();
  // The bright core of each muzzle flash ("Core" under the flash): a model
  // on the muzzle, shown for a moment per shot, so it stays on the barrel
  // while the gun kicks (the flash's particles stay where they were let go).
  void ShowFlashCores(bool show);
  std::vector<GameObject*> flashCores_;
  double flashCoresOffAt_ = -1.0;
  void ShowMuzzleLight();
  // The owner's aim: from the muzzle toward the aim point.
  quat AimRotation(const Transform& muzzle) const;
  const GunInfo* gunInfo_ = nullptr;
  bool looked_ = false;
  bool started_ = false;
};

class SniperRifle : public BaseWeaponScript {
  ROOST_COMPONENT(SniperRifle)
 public:
  static void Describe(TypeBuilder<SniperRifle>& t);
};

// Throws each projectile as a grenade that bursts on contact.
class GrenadeGun : public BaseWeaponScript {
  ROOST_COMPONENT(GrenadeGun)
 public:
  static void Describe(TypeBuilder<GrenadeGun>& t);
  void CreateBullet(int bulletPivotIndex) override;
};

// The owner sends the release; every peer makes the projectile from it.
class SyncShootGun : public BaseWeaponScript {
  ROOST_COMPONENT(SyncShootGun)
 public:
  static void Describe(TypeBuilder<SyncShootGun>& t);
  void PushBullet() override;
  void ShootFromRPC(const vec3& pos, const vec3& rot, float timeSince) override;
};

// The character's rocket launcher.
class MiniRPG : public SyncShootGun {
  ROOST_COMPONENT(MiniRPG)
 public:
  static void Describe(TypeBuilder<MiniRPG>& t);
  GameObject* rocketModel = nullptr;
  void PushBullet() override;
  void ShootFromRPC(const vec3& pos, const vec3& rot, float timeSince) override;
};

// Lobs grenades on release; the longer the hold, the farther.
class ArmGrenadeLauncher : public SyncShootGun {
  ROOST_COMPONENT(ArmGrenadeLauncher)
 public:
  static void Describe(TypeBuilder<ArmGrenadeLauncher>& t);
  GameObject* loadedGrenade = nullptr;
  float holdStrength = 0.0f;
  void StartShooting(float holdStrength) override;
  void PushBullet() override;
  void ThrowFromRPC(const vec3& pos, const vec3& rot, float strength) override;
  bool OnFindAmmo() override;
};

}  // namespace roost
