/*
 * Boots the game into a fresh Context, instantiates the GameManagers template and checks the
 * catalogue held by the resulting DataModel. The first test walks characters, weapons, vehicles,
 * inventory and maps; the second recomputes each weapon's damage per second from its prototype.
 * Both step three frames before opening a ContextScope, and they read static accessors such as
 * DataModel::instance() only inside that scope.
 */
#include <set>

#include <gtest/gtest.h>

#include "boot/game_boot.h"
#include "core/data_model.h"
#include "core/inventory_item.h"
#include "core/shop_item.h"
#include "core/storage.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "weapons/weapon_script.h"

using namespace roost;

// The authored catalogue: every list loads, ids are unique, every weapon has
// a gun configuration and every mode the menus offer has a map.
TEST(CatalogueContent, TheAuthoredCatalogueIsComplete) {
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  // Capture has to be on before the boot, since the search for "already used" further down reads
  // messages logged while the catalogue loads.
  ctx.log().SetCapture(true);
  BootGame(ctx, {});
  ASSERT_NE(ctx.Instantiate("GameManagers"), nullptr);
  ctx.StepFrames(3);
  ContextScope scope(ctx);
  DataModel* dm = DataModel::instance();
  ASSERT_NE(dm, nullptr);
  ASSERT_TRUE(DataModel::isTemplatesLoaded());
  EXPECT_FALSE(ctx.log().Contains("already used")) << "shop ids are unique";

  EXPECT_GE(dm->Players.size(), 3u);
  // One set serves both characters and weapons, so an id shared between the two kinds fails as
  // well as one repeated within a kind.
  std::set<std::string> ids;
  for (auto& p : dm->Players) {
    ShopItem* s = p.Get<ShopItem>();
    ASSERT_NE(s, nullptr) << p.name;
    EXPECT_EQ(s->id, p.name) << "a character's shop id names its template";
    EXPECT_TRUE(ids.insert(s->id).second);
  }
  EXPECT_EQ(StorageController::SelectedPlayer(), dm->Players[0].name);
  // A weapon with a repeated shop id is left out of the dictionary, so equal sizes mean that none
  // was dropped.
  EXPECT_EQ(dm->WeaponsDic.size(), dm->Weapons.size());
  for (auto& [id, proto] : dm->WeaponsDic) {
    EXPECT_NE(dm->GetGunConfig(id), nullptr) << id;
    EXPECT_TRUE(ids.insert(id).second) << id;
  }
  EXPECT_EQ(dm->VehiclesDic.size(), dm->Vehicles.size());
  EXPECT_NE(dm->GetWheelByType(WheelType::Wheel1), nullptr);
  for (const InventoryCategory& c : dm->InventoryCategories) {
    EXPECT_FALSE(c.items.empty()) << c.name;
    for (size_t i = 0; i < c.items.size(); ++i) {
      auto* io = c.items[i].Get<InventoryItem>();
      ASSERT_NE(io, nullptr) << c.items[i].name;
      EXPECT_EQ(io->id, i);
      EXPECT_EQ(io->categoryId, c.id);
    }
  }
  for (GameMode m : {GameMode::PvP, GameMode::TeamFight, GameMode::Sandbox, GameMode::CaptureFlag,
                     GameMode::BattleRoyalePvP, GameMode::BattleRoyaleTeams, GameMode::Gathering, GameMode::Maze}) {
    // GetRandomMap falls back to the first sorted map when none is compatible, so a non-null map
    // proves little; the IsCompatibleWith check is what catches a mode without a map.
    const Map* map = dm->GetMap(dm->GetRandomMap(m));
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(map->IsCompatibleWith(m)) << Name(m);
    EXPECT_TRUE(ctx.scenes().Exists(Name(map->mapID)));
  }
  EXPECT_EQ(dm->Maps.size(), 10u);
}

// The shop's damage per second is what one pull of the trigger does, every
// pellet of it, times the shots a second: a shotgun's three pellets count.
TEST(CatalogueContent, TheShopsDamagePerSecondCountsEveryProjectileOfAShot) {
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  BootGame(ctx, {});
  ASSERT_NE(ctx.Instantiate("GameManagers"), nullptr);
  ctx.StepFrames(3);
  ContextScope scope(ctx);
  DataModel* dm = DataModel::instance();
  ASSERT_NE(dm, nullptr);
  for (auto& [id, proto] : dm->WeaponsDic) {
    const GunInfo* gun = dm->GetGunConfig(id);
    auto* w = proto ? proto->GetComponent<BaseWeaponScript>() : nullptr;
    ASSERT_NE(gun, nullptr) << id;
    ASSERT_NE(w, nullptr) << id;
    // With AllAtOne and three pivots, damage 10 at 2 shots a second must give 60; with another
    // shoot type the same gun gives 20, however many pivots it has.
    const float perShot = w->shootType == ShootType::AllAtOne ? static_cast<float>(w->bulletPivots.size()) : 1.0f;
    EXPECT_NEAR(gun->damagePerSec(), gun->damage() * perShot * gun->firerate(), 1e-3f) << id;
  }
}
