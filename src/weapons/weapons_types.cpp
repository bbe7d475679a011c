/*
 * Adds the component types of the weapons code to the shared type registry: projectiles, guns,
 * melee weapons, pickups, hazards, the pool and the weapon picker. It is one flat list run by a
 * single call, and it brings in the camera input types first.
 */
#include "weapons/weapons_types.h"

#include "camera_input/camera_input_types.h"
#include "platform/engine/type_registry.h"
#include "weapons/bullets.h"
#include "weapons/melee_weapons.h"
#include "weapons/pickups.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_animation_events.h"
#include "weapons/weapon_script.h"
#include "weapons/weapon_selection_widget.h"
#include "weapons/weapons_pool_manager.h"

namespace roost {

void RegisterWeaponsTypes() {
  // Registered from here, so a caller of this function gets the camera input types as well.
  RegisterCameraInputTypes();
  auto& t = Types();
  // WeaponsPoolManager::TakeFrom also adds this one in code, to copies that come without it.
  t.Add<PoolMember>();
  t.Add<WeaponsPoolManager>();
  t.Add<PooledObject>();
  t.Add<BaseBulletScript>();
  t.Add<GunBullet>();
  t.Add<Arrow>();
  t.Add<Missile>();
  t.Add<GrenadeBullet>();
  t.Add<BaseGrenade>();
  t.Add<ArmGrenade>();
  t.Add<MolotovBullet>();
  t.Add<BotteBullet>();
  t.Add<SoapBubbleBullet>();
  t.Add<Bullet>();
  t.Add<BaseWeaponScript>();
  t.Add<SniperRifle>();
  t.Add<GrenadeGun>();
  t.Add<SyncShootGun>();
  t.Add<MiniRPG>();
  t.Add<ArmGrenadeLauncher>();
  t.Add<BaseMeleeWeapon>();
  t.Add<MeleeSword>();
  t.Add<BoxingGloves>();
  t.Add<Chainsaw>();
  t.Add<Bow>();
  t.Add<MeleeAttackCollider>();
  t.Add<BowLine>();
  t.Add<FlameThrowerGun>();
  t.Add<MissileTurretGun>();
  t.Add<TankGun>();
  t.Add<PlayerWeaponManager>();
  t.Add<WeaponAnimationEvents>();
  t.Add<AmmoGenerator>();
  t.Add<LootBox>();
  t.Add<ExplodableObject>();
  t.Add<BigBarrelBomb>();
  t.Add<GroundMine>();
  t.Add<LifeHeart>();
  t.Add<Explosion>();
  // The spelling is that of the class itself, so keep the two the same.
  t.Add<RecycleAfteTime>();
  t.Add<BattleRoyaleOnly>();
  t.Add<WeaponSelectionWidget>();
  t.Add<WeaponSelectionButton>();
}

}  // namespace roost
