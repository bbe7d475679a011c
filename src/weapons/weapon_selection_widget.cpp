/*
 * Shows the local player's current weapon and a list to pick another from. Update finds the local
 * PlayerWeaponManager and Listen subscribes to it; from then on icon changes redraw the current
 * weapon and list changes rebuild the entries, while the ammo count is polled in Update. A click
 * on an entry sends its index through OnEntryClick to the character's SelectWeapon and closes the
 * list. The subscriptions capture this widget, so they must be removed before it goes, which
 * OnDestroy does.
 */
#include "weapons/weapon_selection_widget.h"

#include <algorithm>

#include "character/character_motor.h"
#include "core/game_mode_util.h"
#include "core/gun_info.h"
#include "core/shop_item.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"

namespace roost {

ROOST_COMPONENT_IMPL(WeaponSelectionWidget)
ROOST_COMPONENT_IMPL(WeaponSelectionButton)

void WeaponSelectionWidget::Describe(TypeBuilder<WeaponSelectionWidget>& t) {
  t.Field("ammoCountLabel", &WeaponSelectionWidget::ammoCountLabel)
      .Field("weaponIcon", &WeaponSelectionWidget::weaponIcon)
      .Field("weaponTitle", &WeaponSelectionWidget::weaponTitle)
      .Field("scroll", &WeaponSelectionWidget::scroll)
      .Field("scollContent", &WeaponSelectionWidget::scollContent)
      .Field("myButton", &WeaponSelectionWidget::myButton)
      .Field("weaponSelectionButtonPrefab", &WeaponSelectionWidget::weaponSelectionButtonPrefab)
      .Method("OnClickMe", &WeaponSelectionWidget::OnClickMe)
      .Method("CloseWidget", &WeaponSelectionWidget::CloseWidget)
      .Method("UpdateGunsList", &WeaponSelectionWidget::UpdateGunsList);
}

void WeaponSelectionButton::Describe(TypeBuilder<WeaponSelectionButton>& t) {
  t.Field("icon", &WeaponSelectionButton::icon)
      .Field("title", &WeaponSelectionButton::title)
      .Method("OnClick", &WeaponSelectionButton::OnClick);
}

void WeaponSelectionButton::OnClick() {
  if (WeaponSelectionWidget* w = WeaponSelectionWidget::instance()) w->OnEntryClick(index);
}

WeaponSelectionWidget* WeaponSelectionWidget::instance() { return Instance<WeaponSelectionWidget>::Get(); }

void WeaponSelectionWidget::Awake() {
  Instance<WeaponSelectionWidget>::Set(this);
  if (scroll) scroll->SetActive(false);
}

void WeaponSelectionWidget::OnDestroy() {
  StopListening();
  Instance<WeaponSelectionWidget>::Clear(this);
}

void WeaponSelectionWidget::OnEnable() {
  if (isOpen()) UpdateGunsList();
}

bool WeaponSelectionWidget::isOpen() const { return scroll && scroll->activeSelf(); }

PlayerWeaponManager* WeaponSelectionWidget::LocalWeapons() const {
  GameController* gc = GameController::instance(context());
  auto* m = gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
  return m ? m->gameObject().GetComponentInChildren<PlayerWeaponManager>(true) : nullptr;
}

// Old subscriptions go first, so that a change isn't handled twice. The events report only
// changes, so the present weapon is drawn once by hand.
void WeaponSelectionWidget::Listen(PlayerWeaponManager* m) {
  StopListening();
  if (!m) return;
  listened_ = m;
  iconSub_ = m->WeaponIconChanged.Add([this](BaseWeaponScript* w) { ShowCurrent(w); });
  listSub_ = m->WeaponListChanged.Add([this] { UpdateGunsList(); });
  ShowCurrent(m->CurrentWeapon);
}

// Copes with a manager that is already gone: there is nothing to remove from then, but the ids
// still return to -1, which Update reads as not listening.
void WeaponSelectionWidget::StopListening() {
  if (PlayerWeaponManager* m = listened_.get()) {
    m->WeaponIconChanged.Remove(iconSub_);
    m->WeaponListChanged.Remove(listSub_);
  }
  listened_.Reset();
  iconSub_ = listSub_ = -1;
}

void WeaponSelectionWidget::Update() {
  // The local character comes after the window and is made anew on a
  // rejoin: follow whichever is current.
  PlayerWeaponManager* m = listened_.get();
  if (!m) {
    if (iconSub_ >= 0) StopListening();
    if (PlayerWeaponManager* now = LocalWeapons()) Listen(now);
    return;
  }
  // A shot changes the count without raising either event, so it is picked up here. Comparing with
  // the last shown value saves setting the text when nothing changed.
  if (m->CurrentWeapon && m->CurrentWeapon->shownAmmo() != shownAmmo_) SetAmmoCount(m->CurrentWeapon->shownAmmo());
}

// A null weapon leaves the display as it was. Without a catalogue title the gun's id stands in.
void WeaponSelectionWidget::ShowCurrent(BaseWeaponScript* w) {
  if (!w) return;
  const GunInfo* info = w->gunInfo();
  SetWeaponIcon(info ? info->gunIcon : std::string());
  if (weaponTitle) weaponTitle->SetText(info && !info->gunTitle.empty() ? info->gunTitle : w->gunId());
  SetAmmoCount(w->shownAmmo());
}

// A count of -1 comes from a weapon that spends no rounds and gives an empty label; 0 is still
// shown.
void WeaponSelectionWidget::SetAmmoCount(int n) {
  shownAmmo_ = n;
  if (ammoCountLabel) ammoCountLabel->SetText(n >= 0 ? std::to_string(n) : std::string());
}

void WeaponSelectionWidget::SetWeaponIcon(const std::string& icon) {
  if (weaponIcon) weaponIcon->sprite = icon;
}

void WeaponSelectionWidget::OnClickMe() {
  if (scroll) scroll->SetActive(true);
  if (myButton) myButton->SetActive(false);
  UpdateGunsList();
}

// The entries stay built while hidden; OnClickMe rebuilds them on the next opening.
void WeaponSelectionWidget::CloseWidget() {
  if (ammoCountLabel) ammoCountLabel->gameObject().SetActive(true);
  if (scroll) scroll->SetActive(false);
  if (myButton) myButton->SetActive(true);
}

void WeaponSelectionWidget::OnEntryClick(int weaponIndex) {
  GameController* gc = GameController::instance(context());
  auto* m = gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
  if (m) m->SelectWeapon(weaponIndex);
  CloseWidget();
}

// Building can wait over several frames, so a build still running is stopped first; two at once
// would both add to btns.
void WeaponSelectionWidget::UpdateGunsList() {
  StopSequence(build_);
  build_ = StartSequence(BuildList());
}

// Old entries go at once, then the build waits frame by frame until the local character and its
// weapons exist. The manager is fetched after the wait because there may be none before it.
Sequence WeaponSelectionWidget::BuildList() {
  for (GameObject* b : btns)
    if (b) context().Destroy(b);
  btns.clear();
  while (!GameController::instance(context()) || !LocalWeapons()) co_await NextFrame{};
  PlayerWeaponManager* m = LocalWeapons();
  if (!scollContent) co_return;
  // Every weapon the character carries has its entry, so an entry's place
  // is the weapon's place in the list; those not on offer stay hidden.
  const std::vector<BaseWeaponScript*> offered = m->AllPlayerGuns();
  // With four weapons and the second not on offer, entries 0 to 3 are made and 1 is hidden, so the
  // second visible button sends 2, the weapon's own place.
  for (size_t i = 0; i < m->BoughtWeapons.size(); ++i) {
    BaseWeaponScript* w = m->BoughtWeapons[i];
    GameObject* e =
        context().Instantiate(weaponSelectionButtonPrefab, vec3(0), mathf::kIdentity, &scollContent->transform());
    if (!e) co_return;
    e->transform().SetLocalScale(vec3(1));
    btns.push_back(e);
    auto* entry = e->GetComponent<WeaponSelectionButton>();
    const GunInfo* info = w->gunInfo();
    if (entry) {
      entry->index = static_cast<int>(i);
      if (entry->icon) entry->icon->sprite = info ? info->gunIcon : std::string();
      if (entry->title) entry->title->SetText(info && !info->gunTitle.empty() ? info->gunTitle : w->gunId());
    }
    const bool on = std::find(offered.begin(), offered.end(), w) != offered.end();
    e->SetActive(on);
  }
}

}  // namespace roost
