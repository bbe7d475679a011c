#pragma once
// What the character asks of the parts of the game built beside it: the
// weapon manager, the vehicles it sits in, the sandbox objects it uses and
// the bodyguard it calls. Each is found on the objects involved at the
// moment of the call; when a part is absent the step that needs it is
// skipped.

#include <cstdint>
#include <string>

#include "core/identifiers.h"

namespace roost {

class CharacterMotor;
class Transform;

// The character's weapons (a component on the character or its children).
class ICharacterWeapons {
 public:
  virtual ~ICharacterWeapons() = default;
  virtual void StartShoot() = 0;
  virtual void StopShoot() = 0;
  // Refills the current weapon to its magazine size.
  virtual void ResetAmmoCount() = 0;
  virtual void OnRespawn() = 0;
  // An ammunition pickup; false leaves the pickup where it is.
  virtual bool OnFindAmmo() = 0;
  virtual void AddWeapon(const std::string& weaponId) = 0;
  // A grenade pickup; false leaves the pickup where it is.
  virtual bool FindedGrenade(int count, BulletType type) = 0;
  virtual void SelectWeapon(const std::string& gunId) = 0;
  virtual std::string CurrentGunId() const = 0;
  // What the animation asks of the current weapon.
  virtual bool HasCurrentWeapon() const { return false; }
  virtual bool IsLoopShooting() const { return false; }
  virtual bool HasShootCycle() const { return false; }
  virtual bool IsReloading() const { return false; }
  virtual float AnimIndex() const { return 0.0f; }
  // The fire cycle as the character runs it: whether a start may begin now
  // (not reloading, the weapon's pause since the last start has passed),
  // the start with its charge, the release of the attack animation, a
  // grenade throw and the inspect gesture.
  virtual bool CanStartShoot() const { return true; }
  virtual void StartShooting(float) { StartShoot(); }
  virtual void PushBullet() {}
  virtual void ThrowGrenadeFor(int) {}
  virtual void InspectWeapon() {}
};

// Picking a weapon by its place in the carried list.
class IWeaponSelection {
 public:
  virtual ~IWeaponSelection() = default;
  virtual void SelectNextWeapon(int sign) = 0;
  virtual void SelectWeaponById(int id) = 0;
};

// A vehicle a character can sit in (on the vehicle object or a parent of
// its sensor volume).
class ISittableVehicle {
 public:
  virtual ~ISittableVehicle() = default;
  virtual VehicleType vehicleType() const = 0;
  virtual bool IsFreeForSit() const = 0;
  // The owner's character sat down / the others are told by view id.
  virtual void OnPlayerSitMe(CharacterMotor& character) = 0;
  virtual void OnPlayerSitMeRPC(int32_t characterViewId) = 0;
  virtual void OnPlayerLeaveMe(CharacterMotor& character) = 0;
  virtual void SetDriver(CharacterMotor* character) = 0;
  // Where the seated character is placed; null: the vehicle's origin.
  virtual Transform* PlayerPlacePivot() = 0;
  // Someone else already sits there: this character is not seated.
  virtual bool IsTakenByOther(const CharacterMotor&) const { return false; }
  // What a vehicle camera follows; null: the vehicle itself.
  virtual Transform* CameraPivot() { return nullptr; }
};

// A sandbox object offered by the use button.
class IUsableObject {
 public:
  virtual ~IUsableObject() = default;
  virtual bool CanUse(CharacterMotor& character) = 0;
  virtual void Use(CharacterMotor& character) = 0;
};

// A bodyguard made for a character.
class IBodyguard {
 public:
  virtual ~IBodyguard() = default;
  virtual void SetOwner(CharacterMotor* owner) = 0;
};

}  // namespace roost
