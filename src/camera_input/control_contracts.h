#pragma once
// What the controls ask of parts of the game that arrive later: the weapon
// manager (fire with a charge, grenades, reload, picking weapons, the aim
// point and the first-person camera point) and the window that hosts the
// controls (pause, chat, players list, the aim cross). Each is looked up when
// used; when absent the control does nothing.

#include "core/identifiers.h"
#include "platform/engine/mathf.h"

namespace roost {

class Transform;

// The local character's weapon manager (a component on the character or
// its children).
class IWeaponControls {
 public:
  virtual ~IWeaponControls() = default;
  // A charged release passes how long the button was held, in periods.
  virtual void StartShoot(float holdDuration) = 0;
  virtual void StopShooting() = 0;
  virtual void ThrowGrenade(int grenadeType) = 0;
  virtual void Reload() = 0;
  virtual void NextWeapon(int sign) = 0;
  // The weapon in slot `index` (0 for the first), when there is one.
  virtual void SelectWeaponAt(int index) = 0;
  virtual void SetBulletTargetPoint(const vec3& point) = 0;
  virtual ShootBtnMode shootBtnMode() const { return ShootBtnMode::ShootOnDown; }
  // Where the first-person camera sits on the current weapon; null: the
  // character's own eye point.
  virtual Transform* FpsCameraPivot() { return nullptr; }
  virtual float AutoshootAimDelay() const { return 0.2f; }
  virtual void OnCursorFindAim() {}
  virtual void OnCursorLostAim() {}
};

// The window around the controls.
class IControlsHost {
 public:
  virtual ~IControlsHost() = default;
  virtual void OnPause() = 0;
  virtual void OnPauseExit() = 0;
  virtual bool IsPaused() const = 0;
  virtual void OpenChat() = 0;
  virtual void ShowPlayersList() = 0;
  // Tab again: the players list closes.
  virtual bool IsPlayersListShown() const { return false; }
  virtual void ClosePlayersList() {}
  // A text box of the window has the keys (chat, a text prompt): Esc and
  // Return are its own.
  virtual bool IsTyping() const { return false; }
  // The bodyguard key: opens the list of bodyguards, or dismisses the one called.
  virtual void OnBodyguardKey() {}
  // A panel over the play (pause, a table, a text being typed): keys and the
  // captured mouse leave the game alone.
  virtual bool BlocksPlay() const = 0;
  virtual void OnUseButtonClick() = 0;
  virtual void OnNextWeapon(int sign) = 0;
  virtual void OnEnterSniperMode(bool on) = 0;
  virtual void OnEnterPlayerMode() {}
  virtual void OnEnterVehicleMode(VehicleType) {}
  virtual void HighlightAim() {}
  virtual void DeHighlightAim() {}
};

}  // namespace roost
