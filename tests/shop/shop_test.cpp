// Buying, applying, level locks and the lists of the shop, on the real menu
// scene and catalogue.

#include <filesystem>

#include <gtest/gtest.h>

#include "../match/match_fixture.h"
#include "character/jet_pack.h"
#include "character/player_clothing_manager.h"
#include "core/localization.h"
#include "match/game_controller.h"
#include "match/match_character.h"
#include "platform/anim/animator.h"
#include "platform/input/input.h"
#include "platform/store/preference_store.h"
#include "platform/ui/rect_transform.h"
#include "shop_fixture.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"

using namespace roost;
using namespace roost::test;

namespace {

// Buys, applies and tries on items on the menu scene, then follows the result through buttons,
// balance, stored choices, the preview stands and a started match. Most tests press the buttons as
// a player would: open the shop, pick a section, select an item, then buy or apply, in that order,
// since buying acts on the selected item. Some call the controller directly to get past hidden
// buttons or to avoid stepping a frame. Worn names the item a worn object came from and gives an
// empty string both for no object and for one without a ShopItem.
std::string Worn(GameObject* g) {
  ShopItem* s = g ? g->GetComponent<ShopItem>() : nullptr;
  return s ? s->id : std::string();
}

}  // namespace

TEST(Shop, BuyingSpendsThePriceOnceOrShowsThePanelAndChangesNothing) {
  // Each row plays in its own game with its own balance. The refused rows cover a balance that
  // falls short, 199 for the Jeep, and one of zero.
  const struct {
    ProductMode section;
    const char* id;
    int balance;
    bool bought;
    int exp;  // granted with the purchase
  } cases[] = {
      {ProductMode::WeaponsCat1, "AK", 300, true, 20},
      {ProductMode::Hats, "H2", 40, true, 0},  // exactly the balance: 0 left
      {ProductMode::Vehicles, "Jeep", 199, false, 0},
      {ProductMode::Costumes, "Cap", 0, false, 0},
      {ProductMode::Pets, "PetDog", 100, true, 0},
      {ProductMode::Bodyguards, "GuardDog", 250, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ShopGame g;
    g.Coins(c.balance);
    // Experience is compared with this starting value, so the rows state only what the purchase
    // adds.
    const int expBefore = g.Exp();
    ASSERT_TRUE(g.Open());
    ASSERT_TRUE(g.Section(c.section));
    ASSERT_TRUE(g.Select(c.id));
    EXPECT_FALSE(g.Shown(kShop + "ApplyBtn"));
    ASSERT_TRUE(g.Buy());
    ContextScope s(*g.ctx);
    ShopItem* item = g.shop()->lastSelectedShopItem.get();
    ASSERT_NE(item, nullptr);
    // Read from the catalogue, so a changed price does not break the sums here. The exceptions are
    // the rows whose balance was chosen around the price, such as H2 with exactly 40.
    const int price = item->price;
    if (c.bought) {
      EXPECT_EQ(g.Coins(), c.balance - price);
      // The purchase is stored as a number under the item's id with an underscore, here for
      // example AK_.
      EXPECT_EQ(g.Bought(c.id), 1);
      EXPECT_FALSE(g.Shown(kShop + "BuyBtn"));
      EXPECT_TRUE(g.Shown(kShop + "ApplyBtn"));
      EXPECT_EQ(g.TextOf(kShop + "List/Content/Item_" + std::string(c.id) + "/Price"), "OWNED");
      EXPECT_FALSE(g.Shown(kShop + "NotEnoughMoneyPanel"));
      EXPECT_EQ(g.Exp(), expBefore + c.exp);
      // Pressed again before anything else: charged and credited once.
      g.shop()->OmBuyBtnClick();
      EXPECT_EQ(g.Coins(), c.balance - price);
      EXPECT_EQ(g.Exp(), expBefore + c.exp);
    } else {
      EXPECT_EQ(g.Coins(), c.balance);
      EXPECT_EQ(g.Bought(c.id), 0);
      // The refusal must show both in the stored preferences and on the item itself.
      EXPECT_FALSE(item->IsBought());
      EXPECT_TRUE(g.Shown(kShop + "NotEnoughMoneyPanel"));
      EXPECT_EQ(g.Exp(), expBefore);
      ASSERT_TRUE(g.Tap(kShop + "NotEnoughMoneyPanel/OkBtn"));
      EXPECT_FALSE(g.Shown(kShop + "NotEnoughMoneyPanel"));
    }
  }
}

TEST(Shop, ALockedItemShowsItsLevelAndCannotBeBoughtUntilThen) {
  ShopGame g;
  g.Coins(5000);
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Section(ProductMode::WeaponsCat1));
  ASSERT_TRUE(g.Select("Sniper"));  // opens at level 3
  EXPECT_TRUE(g.Shown(kShop + "List/Content/Item_Sniper/Lock"));
  EXPECT_EQ(g.TextOf(kShop + "List/Content/Item_Sniper/Lock/Level"), "3");
  EXPECT_FALSE(g.Shown(kShop + "List/Content/Item_AK/Lock"));
  EXPECT_FALSE(g.Shown(kShop + "BuyBtn"));
  EXPECT_FALSE(g.Shown(kShop + "ApplyBtn"));
  EXPECT_EQ(g.TextOf(kShop + "LockText"), "Opens at level 3");
  {
    ContextScope s(*g.ctx);
    g.shop()->OmBuyBtnClick();  // whatever the buttons show
  }
  EXPECT_EQ(g.Coins(), 5000);
  EXPECT_EQ(g.Bought("Sniper"), 0);

  // Raises experience in steps of 5 until the level is reached, while the shop stays open.
  g.ReachLevel(3);
  // The section is pressed again before the lock is checked, so the test does not ask an open list
  // to update itself.
  ASSERT_TRUE(g.Section(ProductMode::WeaponsCat1));
  EXPECT_FALSE(g.Shown(kShop + "List/Content/Item_Sniper/Lock"));
  ASSERT_TRUE(g.Select("Sniper"));
  ASSERT_TRUE(g.Buy());
  EXPECT_EQ(g.Bought("Sniper"), 1);
  EXPECT_EQ(g.Coins(), 5000 - 400);
}

TEST(Shop, FreeItemsCountAsBoughtAndHiddenOnesAreListedNowhere) {
  ShopGame g;
  ASSERT_TRUE(g.Open());
  int listed = 0;
  // Walks the section numbers from 0 up to Costumes, the same numbers the fixture uses to name the
  // section buttons. A mode added after Costumes would not be visited.
  for (int m = 0; m <= static_cast<int>(ProductMode::Costumes); ++m) {
    SCOPED_TRACE(m);
    ASSERT_TRUE(g.Section(static_cast<ProductMode>(m)));
    ContextScope s(*g.ctx);
    EXPECT_FALSE(g.shop()->tempList.empty()) << "every section sells something";
    for (auto& w : g.shop()->tempList) {
      ASSERT_NE(w.get(), nullptr);
      EXPECT_FALSE(w->hiddenInShop) << w->id;
      EXPECT_TRUE(g.Listed(w->id)) << w->id;
      ++listed;
    }
    // H4 is looked for in every section, so it cannot slip into the wrong list unnoticed.
    EXPECT_FALSE(g.Listed("H4"));
  }
  // Keeps the loop from passing on nearly empty lists.
  EXPECT_GT(listed, 30);

  // Barefoot is free: apply at once, nothing charged.
  ASSERT_TRUE(g.Section(ProductMode::Shoes));
  ASSERT_TRUE(g.Select("SH0"));
  EXPECT_FALSE(g.Shown(kShop + "BuyBtn"));
  EXPECT_TRUE(g.Shown(kShop + "ApplyBtn"));
  ASSERT_TRUE(g.Apply());
  EXPECT_EQ(g.TextOf(kShop + "ApplyBtn"), "Applied");
  // The fixture starts with no coins, so the item could be applied only because it costs nothing.
  EXPECT_EQ(g.Coins(), 0);
  ContextScope s(*g.ctx);
  EXPECT_EQ(StorageController::SelectedShoes(), "SH0");
}

TEST(Shop, TheStandsFollowTheSectionAndTheItem) {
  ShopGame g;
  g.Coins(0);
  ASSERT_TRUE(g.Open());
  ContextScope s(*g.ctx);
  ShopController* shop = g.shop();
  ASSERT_TRUE(g.Section(ProductMode::Vehicles));
  // A vehicle section selects its first item: the vehicle stands, the
  // character steps aside.
  ASSERT_NE(shop->vehicleOnStand(), nullptr);
  EXPECT_FALSE(shop->playerShopPreview->activeSelf());
  // There are no coins in this game: selecting is enough to put an item on its stand, without
  // buying it.
  ASSERT_TRUE(g.Select("Heli"));
  ASSERT_NE(shop->vehicleOnStand(), nullptr);
  EXPECT_NE(shop->vehicleOnStand()->GetComponent<ShopItem>(), nullptr);
  EXPECT_EQ(shop->vehicleOnStand()->GetComponent<ShopItem>()->id, "Heli");
  // Still: nothing of it runs in the menu.
  for (const auto& c : shop->vehicleOnStand()->components()) {
    const std::string_view type = c->TypeName();
    // The model may be drawn and keeps its ShopItem for the id. Each other component must be
    // disabled, or the vehicle would start to act in the menu.
    if (type != "MeshRenderer" && type != "ShopItem") { EXPECT_FALSE(c->enabled()) << type; }
  }

  ASSERT_TRUE(g.Section(ProductMode::Pets));
  ASSERT_TRUE(g.Select("PetCat"));
  ASSERT_TRUE(g.Section(ProductMode::Horses));
  // Nothing in this section has been selected yet, so the horse on the stand is the section's own
  // first choice.
  ASSERT_NE(shop->vehicleOnStand(), nullptr);
  EXPECT_EQ(shop->vehicleOnStand()->GetComponent<ShopItem>()->id, "HorseBrown") << "the horse replaces the pet";

  ASSERT_TRUE(g.Section(ProductMode::Bodyguards));
  // Guards have a stand of their own, so the vehicle stand must be cleared on entering their
  // section.
  EXPECT_EQ(shop->vehicleOnStand(), nullptr);
  ASSERT_TRUE(g.Select("GuardRooster"));
  ASSERT_NE(shop->guardOnStand(), nullptr);

  ASSERT_TRUE(g.Section(ProductMode::Hats));
  EXPECT_EQ(shop->guardOnStand(), nullptr);
  EXPECT_TRUE(shop->playerShopPreview->activeSelf());
  ASSERT_TRUE(g.Select("H1"));
  EXPECT_EQ(Worn(shop->previewClothing()->lastHat), "H1") << "tried on";
  // Only the sandbox flies: the preview's back carries no jetpack tank.
  if (auto* jet = shop->playerShopPreview->GetComponentInChildren<JetPack>(true)) {
    EXPECT_FALSE(jet->gameObject().activeInHierarchy());
  }
  // Leaving takes the try-on back to what is chosen.
  ASSERT_TRUE(g.Tap(kShop + "BackBtn"));
  // H1 was only tried on and no hat was ever chosen, so going back leaves the preview bareheaded.
  EXPECT_EQ(Worn(shop->previewClothing()->lastHat), "");
  EXPECT_TRUE(g.screens()->IsINMainMenu());
}

TEST(Shop, AppliedCharacterWeaponAndHatGoIntoTheNextMatch) {
  ShopGame g;
  g.Coins(2000);
  g.ReachLevel(2);
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Section(ProductMode::Players));
  ASSERT_TRUE(g.Select("Hen"));
  ASSERT_TRUE(g.Buy());
  // Hen is bought before the gun on purpose: a gun is stored for the character chosen at that
  // moment, so the other order would give the AK to someone else.
  ASSERT_TRUE(g.Section(ProductMode::WeaponsCat1));
  ASSERT_TRUE(g.Select("AK"));
  ASSERT_TRUE(g.Buy());
  ASSERT_TRUE(g.Section(ProductMode::Hats));
  ASSERT_TRUE(g.Select("H1"));
  ASSERT_TRUE(g.Buy());
  {
    ContextScope s(*g.ctx);
    // APPLY was never pressed in this test, so these values show that buying also selects the
    // item.
    EXPECT_EQ(StorageController::SelectedPlayer(), "Hen");
    EXPECT_EQ(StorageController::GetPlayerSelectedGun("Hen"), "AK");
    EXPECT_EQ(StorageController::SelectedHat(), "H1");
    // The gun is Hen's own: the rooster keeps its own choice.
    EXPECT_EQ(StorageController::GetPlayerSelectedGun("Rooster"), "");
  }
  ASSERT_TRUE(g.Tap(kShop + "BackBtn"));
  ASSERT_TRUE(g.Tap("MenuCanvas/Screens/MainMenu/OfflineBtn"));
  ASSERT_TRUE(g.Tap("GameCreation/CreateBtn"));
  g.Frames(10);
  ContextScope s(*g.ctx);
  GameController* gc = GameController::instance();
  ASSERT_NE(gc, nullptr);
  // If the team panel is up, 6 s are allowed for it to pass without a choice, after which the
  // player must exist.
  if (auto* panel = ui::Find(*g.ctx, "TeamSelectionPanel"); panel && panel->activeInHierarchy()) g.ctx->StepSeconds(6);
  ASSERT_NE(gc->ourPlayer(), nullptr);
  GameObject& me = gc->ourPlayer()->gameObject();
  ASSERT_NE(me.GetComponent<ShopItem>(), nullptr);
  // The spawned body carries the ShopItem of its character, which tells Hen from the default one.
  EXPECT_EQ(me.GetComponent<ShopItem>()->id, "Hen");
  auto* wear = me.GetComponentInChildren<PlayerClothingManager>(true);
  ASSERT_NE(wear, nullptr);
  EXPECT_EQ(Worn(wear->lastHat), "H1");
  // The gun gets a few more frames than the hat before it is looked for.
  g.Frames(5);
  auto* guns = me.GetComponentInChildren<PlayerWeaponManager>(true);
  ASSERT_TRUE(guns && guns->CurrentWeapon);
  EXPECT_EQ(guns->CurrentWeapon->gunId(), "AK");
}

TEST(Shop, APurchaseIsOnDiskBeforeTheProcessCouldDie) {
  // The process id in the name keeps test runs going on at the same time out of each other's data.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("roost_shop_" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left, since an old AK_ entry
  // would make the test pass for nothing.
  std::filesystem::remove_all(dir);
  {
    ContextOptions co;
    co.echoLog = false;
    Context ctx(co);
    ctx.log().SetCapture(true);
    BootGame(ctx, {.dataDir = dir.string()});
    ctx.scenes().LoadSceneNow("MainMenu");
    ctx.StepFrames(3);
    ContextScope s(ctx);
    LocalStore::SetCurrencyBalance(500);
    ShopController* shop = ShopController::instance();
    ASSERT_NE(shop, nullptr);
    ScreenManager::instance()->ShowScreen(ScreenManager::instance()->shopScreen);
    shop->OnBtnChangeMode(static_cast<int>(ProductMode::WeaponsCat1));
    ShopItem* ak = nullptr;
    // The list holds what the chosen section offers, so the mode must be changed before the
    // search.
    for (auto& w : shop->tempList)
      if (w.get() && w->id == "AK") ak = w.get();
    ASSERT_NE(ak, nullptr);
    shop->OnShopItemButtonClick(*ak);
    // No frame is stepped between this call and the reading below, so the purchase has to be
    // written during the call itself. A save put off to a later frame or to shutdown would fail
    // here.
    shop->OmBuyBtnClick();
    // Read by another store while this game still runs and never closes:
    // what a fresh start after a kill would find.
    PreferenceStore other;
    ASSERT_TRUE(other.Open(dir));
    EXPECT_EQ(other.GetInt("AK_"), 1);
    other.Close();
  }
  std::filesystem::remove_all(dir);
}

TEST(Shop, CharactersCarryTheirListPicture) {
  Game g;
  ASSERT_TRUE(g.PlayOffline(GameMode::PvP, "Dust"));
  ContextScope s(*g.ctx);
  ASSERT_NE(g.me(), nullptr);
  EXPECT_EQ(g.me()->playerInfo.playerIcon, "icon_Rooster");
  // A second motor on the same object would move the character twice, so exactly one is required.
  EXPECT_EQ(g.me()->gameObject().GetComponents<CharacterMotor>().size(), 1u);
}

TEST(Shop, OnTheDesktopTheWheelScrollsTheListAndEscapeGoesBack) {
  ShopGame g;
  ASSERT_TRUE(g.Open());
  ASSERT_TRUE(g.Section(ProductMode::WeaponsCat1));  // more entries than the list shows
  GameObject* content = g.Find(kShop + "List/Content");
  ASSERT_NE(content, nullptr);
  const float top = content->GetComponent<RectTransform>()->anchoredPosition.y;
  Input& in = g.ctx->Get<Input>();
  // The mouse is put over the list and given a frame before the wheel turns, so that the scroll
  // goes to the list under it.
  in.MoveMouse(ui::ScreenCenter(*g.ctx, g.Find(kShop + "List")));
  g.Frames(1);
  in.Scroll(vec2(0, -3));  // towards the user: further down the list
  g.Frames(3);
  // The content moves up as the list goes further down, so its y grows. The margin of 50 rules out
  // a mere twitch.
  EXPECT_GT(content->GetComponent<RectTransform>()->anchoredPosition.y, top + 50.0f);

  in.TapKey(Key::Escape);
  g.Frames(2);
  EXPECT_FALSE(g.Shown(kShop));
  EXPECT_TRUE(g.screens()->IsINMainMenu());
}

TEST(Shop, CaptionsSpeakTheInterfaceLanguage) {
  const struct {
    const char* lang;
    const char* title;
    const char* buy;
  } cases[] = {{"en", "SHOP", "BUY"}, {"ru", "МАГАЗИН", "КУПИТЬ"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    ShopGame g;
    {
      ContextScope s(*g.ctx);
      StorageController::SetLanguage(c.lang);
      // The language is stored first and then applied, both before the shop opens, so the captions
      // are checked on a screen first shown in that language.
      LocalizatioManager::ApplyLanguage();
    }
    ASSERT_TRUE(g.Open());
    EXPECT_EQ(g.TextOf(kShop + "Title"), c.title);
    EXPECT_EQ(g.TextOf(kShop + "BuyBtn"), c.buy);
  }
}
