#pragma once
// The weapon picker of the game window: a button that shows the current
// weapon's icon, name and rounds, and opens a list of the weapons the local
// player may pick. Pressing an entry picks that weapon through the
// character, the same way the number keys and the wheel do, and closes the
// list. The list is rebuilt when shown and whenever the local player's
// weapon list changes (a loot gun found in battle royale).

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/engine/sequence.h"

namespace roost {

class BaseWeaponScript;
class Image;
class PlayerWeaponManager;
class Text;

class WeaponSelectionWidget : public Component {
  ROOST_COMPONENT(WeaponSelectionWidget)
 public:
  Text* ammoCountLabel = nullptr;
  Image* weaponIcon = nullptr;
  Text* weaponTitle = nullptr;
  GameObject* scroll = nullptr;        // the list panel
  GameObject* scollContent = nullptr;  // where the entries go
  GameObject* myButton = nullptr;      // the picker's own button
  std::string weaponSelectionButtonPrefab = "WeaponSelectionButton";
  std::vector<GameObject*> btns;
  static void Describe(TypeBuilder<WeaponSelectionWidget>& t);

  static WeaponSelectionWidget* instance();

  void SetAmmoCount(int n);
  void SetWeaponIcon(const std::string& icon);
  void UpdateGunsList();
  void OnClickMe();
  void CloseWidget();
  // An entry was pressed: pick the weapon at that place of the character's
  // weapon list.
  void OnEntryClick(int weaponIndex);
  bool isOpen() const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Sequence BuildList();
  void Listen(PlayerWeaponManager* m);
  void StopListening();
  void ShowCurrent(BaseWeaponScript* w);
  PlayerWeaponManager* LocalWeapons() const;
  SequenceHandle build_{};
  Weak<PlayerWeaponManager> listened_;
  int iconSub_ = -1, listSub_ = -1;
  int shownAmmo_ = -1000000;
};

// One entry of the picker's list.
class WeaponSelectionButton : public Component {
  ROOST_COMPONENT(WeaponSelectionButton)
 public:
  int index = -1;
  Image* icon = nullptr;
  Text* title = nullptr;
  static void Describe(TypeBuilder<WeaponSelectionButton>& t);
  void OnClick();
};

}  // namespace roost
