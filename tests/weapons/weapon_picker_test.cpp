/*
 * Opens the weapon picker in an offline match and checks which entries it shows, what picking one
 * does and what the round counter reads. The tests change the purchases or the weapon in hand, run
 * a few frames, then read the widget back. Entries are switched on and off rather than added and
 * removed, so the tests tell what is offered by activeSelf and not by the size of the button list.
 * The tests hold a ContextScope throughout, as the widget and the manager belong to one game.
 */
#include <gtest/gtest.h>

#include "../character/character_fixture.h"
#include "core/shop_item.h"
#include "hud/game_window.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"
#include "weapons/weapon_selection_widget.h"

using namespace roost;
using namespace roost::test;

namespace {

struct Picker : OnGround {
  WeaponSelectionWidget* w = nullptr;
  PlayerWeaponManager* pwm = nullptr;
  explicit Picker(GameMode mode = GameMode::PvP) : OnGround(mode) {
    ContextScope s(*g.ctx);
    w = WeaponSelectionWidget::instance();
    // Stays null when the fixture has no character or the character has no weapon manager.
    pwm = me ? me->gameObject().GetComponent<PlayerWeaponManager>() : nullptr;
  }
  std::vector<GameObject*> Shown() const {
    std::vector<GameObject*> out;
    for (GameObject* b : w->btns)
      if (b->activeSelf()) out.push_back(b);
    return out;
  }
  // Goes through each button's index into BoughtWeapons, so the order of the buttons does not
  // matter. Hidden entries are found too; null means no button stands for that id.
  GameObject* EntryFor(const std::string& gunId) const {
    for (GameObject* b : w->btns) {
      int i = b->GetComponent<WeaponSelectionButton>()->index;
      if (pwm->BoughtWeapons[i]->gunId() == gunId) return b;
    }
    return nullptr;
  }
};

}  // namespace

TEST(WeaponPicker, ListsTheCarriedWeaponsAndPicksThroughTheCharacter) {
  Picker t;
  ASSERT_NE(t.w, nullptr) << "the match canvas carries the picker";
  ASSERT_NE(t.pwm, nullptr);
  ContextScope s(*t.g.ctx);
  EXPECT_FALSE(t.w->isOpen());
  t.w->OnClickMe();
  t.g.Frames(2);
  EXPECT_TRUE(t.w->isOpen());
  EXPECT_FALSE(t.w->myButton->activeSelf());
  ASSERT_EQ(t.w->btns.size(), t.pwm->BoughtWeapons.size());
  // Outside battle royale the free weapons and the ones bought are offered.
  for (BaseWeaponScript* gun : t.pwm->BoughtWeapons) {
    const ShopItem* item = gun->gameObject().GetComponent<ShopItem>();
    ASSERT_NE(item, nullptr);
    // The weapon in hand is listed even when it is not bought, hence the second half of the
    // condition.
    EXPECT_EQ(t.EntryFor(gun->gunId())->activeSelf(), item->IsBought() || gun == t.pwm->CurrentWeapon) << gun->gunId();
  }
  EXPECT_LT(t.Shown().size(), t.pwm->BoughtWeapons.size()) << "a new player has not bought everything";
  for (BaseWeaponScript* gun : t.pwm->BoughtWeapons)
    if (gun->gunId() != "Sniper") gun->gameObject().GetComponent<ShopItem>()->SetIsBought(true);
  // The purchases were set straight on the items, so the list is refreshed by hand before it is
  // counted.
  t.w->UpdateGunsList();
  t.g.Frames(2);
  EXPECT_EQ(t.Shown().size(), t.pwm->BoughtWeapons.size() - 1);
  EXPECT_FALSE(t.EntryFor("Sniper")->activeSelf()) << "not bought, not offered";
  // One step for each carried weapon is more than the number offered, enough for the wheel to come
  // round past its starting point.
  for (size_t k = 0; k < t.pwm->BoughtWeapons.size(); ++k) {
    t.pwm->SelectNextWeapon(1);
    EXPECT_NE(t.pwm->CurrentGunId(), "Sniper") << "the wheel skips it too";
  }
  t.pwm->SelectWeapon("Pistol");
  GameObject* ak = t.EntryFor("AK");
  ASSERT_NE(ak, nullptr);
  EXPECT_EQ(ak->GetComponent<WeaponSelectionButton>()->title->text, "Assault rifle");

  ak->GetComponent<Button>()->Press();
  t.g.Frames(3);
  EXPECT_EQ(t.pwm->CurrentGunId(), "AK");
  EXPECT_FALSE(t.w->isOpen());
  EXPECT_TRUE(t.w->myButton->activeSelf());
  EXPECT_EQ(t.w->weaponTitle->text, "Assault rifle");
  EXPECT_EQ(t.w->ammoCountLabel->text, "50");
  // A shot shows on the picker's counter.
  t.me->PushBullet();
  t.g.Frames(1);
  EXPECT_EQ(t.w->ammoCountLabel->text, "49");

  // The number keys pick from the same list: the n-th shown entry is key n.
  t.w->OnClickMe();
  t.g.Frames(2);
  const std::vector<GameObject*> shown = t.Shown();
  // Counted from zero: 0, 3 and 5 are the first, fourth and sixth shown entries, so at least six
  // must be on offer.
  for (int k : {0, 3, 5}) {
    SCOPED_TRACE(k);
    t.pwm->SelectWeaponAt(k);
    t.g.Frames(2);
    const std::string byKey = t.pwm->CurrentGunId();
    // Going back to the pistol keeps the click from passing merely because the key had already
    // left the right weapon in hand.
    t.pwm->SelectWeapon("Pistol");
    t.g.Frames(2);
    t.w->OnEntryClick(shown[k]->GetComponent<WeaponSelectionButton>()->index);
    t.g.Frames(2);
    EXPECT_EQ(t.pwm->CurrentGunId(), byKey);
  }
}

TEST(WeaponPicker, InBattleRoyaleOnlyTheWeaponsFoundAreOffered) {
  Picker t(GameMode::BattleRoyalePvP);
  ASSERT_NE(t.w, nullptr);
  ASSERT_NE(t.pwm, nullptr);
  ContextScope s(*t.g.ctx);
  // The picker stays open from here on, so the gun added later has to appear without
  // UpdateGunsList being called by the test.
  t.w->OnClickMe();
  t.g.Frames(2);
  std::vector<GameObject*> shown = t.Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(t.EntryFor(t.pwm->defaultBattleRoyaleGunId), shown[0]);
  // A loot gun found changes the list while it is open.
  t.pwm->AddWeapon("Shotgun");
  t.g.Frames(2);
  EXPECT_EQ(t.Shown().size(), 2u);
  EXPECT_TRUE(t.EntryFor("Shotgun")->activeSelf());
  EXPECT_FALSE(t.EntryFor("AK")->activeSelf());
}

TEST(WeaponPicker, WeaponsThatSpendNoRoundsShowNoRoundCount) {
  Picker t;
  ASSERT_NE(t.w, nullptr);
  ContextScope s(*t.g.ctx);
  // The match's own window, not the fixture's stand-in.
  GameWindowLink::Set(Instance<GameWindow>::Get(*t.g.ctx));
  for (BaseWeaponScript* gun : t.pwm->BoughtWeapons) gun->gameObject().GetComponent<ShopItem>()->SetIsBought(true);
  GameObject* box = ui::Find(*t.g.ctx, "MainUI/PlayerControls/AmmoRow");
  ASSERT_NE(box, nullptr);
  // Covers both kinds: guns that count rounds, and weapons for which the row is hidden and the
  // picker's label is empty.
  const struct {
    const char* gun;
    bool counted;
  } cases[] = {{"Pistol", true}, {"Bat", false}, {"Bow", false}, {"AK", true}, {"BoxingGloves", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gun);
    t.pwm->SelectWeapon(c.gun);
    t.g.Frames(2);
    // Stops here if the switch failed; otherwise the checks below would read the previous weapon's
    // counter, such as the pistol's for the bat.
    ASSERT_EQ(t.pwm->CurrentGunId(), c.gun);
    EXPECT_EQ(box->activeSelf(), c.counted);
    EXPECT_EQ(t.w->ammoCountLabel->text.empty(), !c.counted) << t.w->ammoCountLabel->text;
    if (c.counted) {
      EXPECT_EQ(ui::TextOf(*t.g.ctx, "MainUI/PlayerControls/AmmoRow/Value"),
                std::to_string(t.pwm->CurrentWeapon->ammo));
    }
  }
}
