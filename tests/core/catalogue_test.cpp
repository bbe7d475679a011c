/*
 * Exercises the catalogue, the coin store, saved settings and levelling against a tiny scene
 * written as JSON. The fixture registers templates and opens in-memory preferences, and LoadMenu
 * then builds the managers, which fill the catalogue from those templates. The managers are
 * reached through static calls, so a test opens a ContextScope before using them. Calling LoadMenu
 * a second time imitates a return to the menu.
 */
#include <gtest/gtest.h>

#include "core/core_types.h"
#include "core/data_model.h"
#include "core/inventory_item.h"
#include "core/prefs.h"
#include "core/shop_item.h"
#include "core/storage.h"
#include "platform/analytics/analytics.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/template_library.h"
#include "platform/engine/type_registry.h"
#include "platform/web/app_services.h"

using namespace roost;
using nlohmann::json;

namespace {

// A menu scene with the three long-lived managers and a tiny catalogue.
class Catalogue : public ::testing::Test {
 protected:
  // Each test gets a new Context and an empty in-memory preference store, so it starts as a fresh
  // install and leaves nothing behind for the next. The templates are registered here because the
  // menu scene refers to them by name.
  void SetUp() override {
    RegisterCoreTypes();
    ContextOptions o;
    o.echoLog = false;
    ctx = std::make_unique<Context>(o);
    ctx->log().SetCapture(true);
    ctx->Get<PreferenceStore>().OpenInMemory();
    auto& t = ctx->templates();
    t.Register("Rooster", json::parse(R"({"components":[{"type":"ShopItem","id":"rooster","isFreeGood":true}]})"));
    t.Register("Hen", json::parse(R"({"components":[{"type":"ShopItem","id":"hen","price":50,"openingLevel":3}]})"));
    t.Register("Pistol", json::parse(R"({"components":[{"type":"ShopItem","id":"pistol","isFreeGood":true}]})"));
    t.Register("Rifle", json::parse(R"({"components":[{"type":"ShopItem","id":"rifle","price":100}]})"));
    // Reuses the id "rifle" on purpose, to show what happens to the second holder of a shop id.
    t.Register("RifleCopy", json::parse(R"({"components":[{"type":"ShopItem","id":"rifle"}]})"));
    t.Register("Crate", json::parse(R"({"components":[{"type":"InventoryItem"}]})"));
    t.Register("Dog", json::parse(R"({"components":[{"type":"InventoryItem"},{"type":"ShopItem","id":"dog"}]})"));
  }

  // The data is uneven by design: maps are listed out of order, none is marked for gathering or
  // maze, only the pistol has a gun configuration, and the pets category has id 3 although it is
  // second in the list.
  std::string MenuScene() const {
    return R"({"objects":[
      {"name":"Managers","components":[{"type":"StorageController"},{"type":"LocalStore"}]},
      {"name":"Catalogue","components":[{"type":"DataModel",
        "Players":["Rooster","Hen"],
        "Weapons":["Pistol","Rifle","RifleCopy"],
        "InventoryCategories":[{"id":0,"categoryType":"Props","name":"props","items":["Crate","Crate"]},
                               {"id":3,"categoryType":"Pets","name":"pets","items":["Dog"]}],
        "gunInfos":[{"gunId":"pistol","gunParams":[{"damage":10}]}],
        "Maps":[{"mapID":"Dust","order":1,"PvPCompatible":true},
                {"mapID":"Pool","order":5,"teamFightCompatible":true},
                {"mapID":"Plains","order":3,"sandboxCompatible":true}]}]}]})";
  }

  void LoadMenu() {
    ASSERT_TRUE(ctx->scenes().LoadSceneFromJson("MainMenu", json::parse(MenuScene()))) << ctx->scenes().lastError();
    ctx->StepFrames(3);
  }

  std::unique_ptr<Context> ctx;
};

}  // namespace

// The pairs sit on both sides of a threshold. 40 equals the threshold at index 1 and gives level
// 2, while 41 moves on to 70 at index 2 and gives level 3. Experience above the last threshold
// stays at 199.
TEST(Progression, LevelsFromExperience) {
  // Level = 1 + the index of the first threshold (10 + 30 i, 199 of them)
  // that is at least the experience, so the last threshold 5950 is level 199.
  const std::pair<int, int> cases[] = {{0, 1},      {10, 1},     {11, 2},     {40, 2},     {41, 3},
                                       {5920, 198}, {5921, 199}, {5950, 199}, {5951, 199}, {1 << 30, 199}};
  for (auto [exp, level] : cases) EXPECT_EQ(DataModel::LevelIndexFor(exp), level) << exp;
}

TEST_F(Catalogue, FreshInstallState) {
  // Set before the menu loads, so that the default name comes from the English list whenever it is
  // picked.
  AppServices::For(*ctx).SetSystemLanguage(SystemLanguage::English);
  LoadMenu();
  ContextScope scope(*ctx);
  EXPECT_TRUE(DataModel::isTemplatesLoaded());
  EXPECT_EQ(LocalStore::currencyBalance(), 10);
  EXPECT_EQ(DataModel::PlayerExp(), 1);
  const auto& names = StorageController::EnglishNames();
  EXPECT_NE(std::find(names.begin(), names.end(), StorageController::PlayerName()), names.end());
  EXPECT_EQ(Prefs().GetInt(prefkey::IsVibroAllowed), 1);
  EXPECT_EQ(Prefs().GetInt(prefkey::IsPostProcessingEnabled), 1);
  EXPECT_EQ(StorageController::SelectedPlayer(), "rooster");
  // Already false, because the first-launch setup ran while the menu was loading.
  EXPECT_FALSE(StorageController::IsFirstLaunch());
  EXPECT_EQ(Prefs().GetString(prefkey::SelectedArenaId), "Location1");

  // An emptied name is replaced by a default on the next read, in the
  // system language.
  AppServices::For(*ctx).SetSystemLanguage(SystemLanguage::Russian);
  StorageController::SetPlayerName("");
  const auto& ru = StorageController::RussianNames();
  EXPECT_NE(std::find(ru.begin(), ru.end(), StorageController::PlayerName()), ru.end());
}

TEST_F(Catalogue, MenuReloadKeepsOneCatalogueAndSkipsFirstLaunch) {
  LoadMenu();
  ContextScope scope(*ctx);
  DataModel* first = DataModel::instance();
  ASSERT_NE(first, nullptr);
  // The hen differs from the first-launch choice, the rooster, so a second run of the setup would
  // show as a changed selection.
  StorageController::SetSelectedPlayer("hen");
  int loaded = 0;
  // Added after the first load, so it counts only a repeated announcement.
  DataModel::TemplatesLoaded().Add([&] { ++loaded; });
  LoadMenu();
  // Comparing pointers shows that the older object survives and the newcomer from the reloaded
  // scene gives way, so references to the catalogue stay valid across menu visits.
  EXPECT_EQ(DataModel::instance(), first);
  EXPECT_EQ(ctx->FindObjectsOfType<DataModel>(true).size(), 1u) << "the duplicate removed itself";
  EXPECT_EQ(ctx->FindObjectsOfType<StorageController>(true).size(), 1u);
  EXPECT_EQ(StorageController::SelectedPlayer(), "hen") << "first-launch setup ran once";
  EXPECT_EQ(loaded, 0) << "the catalogue is prepared once per game";
  EXPECT_EQ(LocalStore::currencyBalance(), 10) << "the coin gift is given once";
}

TEST_F(Catalogue, LookupsAndSoundFailures) {
  LoadMenu();
  ContextScope scope(*ctx);
  DataModel* dm = DataModel::instance();
  // Maps sorted by order, highest first; the first compatible one wins.
  EXPECT_EQ(dm->Maps[0].mapID, MapID::Pool);
  // The sorted order is Pool 5, Plains 3, Dust 1, so PvP passes over two maps before it finds
  // Dust.
  EXPECT_EQ(dm->GetRandomMap(GameMode::PvP), MapID::Dust);
  EXPECT_EQ(dm->GetRandomMap(GameMode::Gathering), MapID::Plains) << "a sandbox map serves gathering";
  EXPECT_EQ(dm->GetRandomMap(GameMode::Maze), MapID::Pool) << "no compatible map: the first after sorting";
  EXPECT_EQ(dm->GetMap(MapID::Village), nullptr);

  // The duplicate shop id is skipped with a console line; the rest loads.
  EXPECT_EQ(dm->WeaponsDic.size(), 2u);
  EXPECT_TRUE(ctx->log().Contains("already used"));
  EXPECT_EQ(dm->WeaponIndexById("rifle"), 1);
  // An unknown id gives 2, the number of accepted weapons, and not -1. A caller has to check the
  // result before using it as an index.
  EXPECT_EQ(dm->WeaponIndexById("nope"), 2);
  // The pistol counts as bought because it is a free good; the rifle costs 100 and has not been
  // paid for.
  EXPECT_EQ(dm->GetBoughtWeapons().size(), 1u);

  ASSERT_NE(dm->GetGunConfig("pistol"), nullptr);
  EXPECT_FLOAT_EQ(dm->GetGunConfig("pistol")->damage(), 10.0f);
  EXPECT_EQ(dm->GetGunConfig("rifle"), nullptr);
  EXPECT_TRUE(ctx->log().Contains("No gun configuration for 'rifle'"));

  // An empty id falls back to the first character, whereas an unknown one gives null, so callers
  // must handle the second case.
  EXPECT_EQ(dm->GetPlayerId("")->name, "Rooster");
  EXPECT_EQ(dm->GetPlayerId("hen")->name, "Hen");
  EXPECT_EQ(dm->GetPlayerId("duck"), nullptr);
  // The id alone is not enough: the category must match too, so the same dog is not found among
  // the props.
  EXPECT_NE(dm->GetPetByShopId("dog", InventoryCategoryType::Pets), nullptr);
  EXPECT_EQ(dm->GetPetByShopId("dog", InventoryCategoryType::Props), nullptr);
  EXPECT_EQ(dm->TeamColor(TeamID::None), Color(1, 1, 1, 1));

  // Sandbox objects numbered within their category.
  auto* dog = dm->GetInvObjectByShopId("dog")->GetComponent<InventoryItem>();
  // The category id is the 3 written in the scene, not the position of the category in the list,
  // which would be 1.
  EXPECT_EQ(dog->categoryId, 3);
  EXPECT_EQ(dog->category, InventoryCategoryType::Pets);
  EXPECT_EQ(dog->_prefabName, "Dog");

  // Locked until the level, bought for ever after.
  ShopItem* hen = dm->GetPlayerId("hen")->GetComponent<ShopItem>();
  // The hen opens at level 3, which begins at 41 experience. A fresh install has 1, and the 100
  // added next goes well past that.
  EXPECT_TRUE(hen->IsLocked());
  StatisticsManager::AddExp(100);
  EXPECT_FALSE(hen->IsLocked());
  EXPECT_FALSE(hen->IsBought());
  // The gift of 10 plus these 40 is exactly the price of 50, so the purchase must succeed and
  // leave nothing.
  LocalStore::GiveMoney(40);
  EXPECT_TRUE(LocalStore::BuyItem(*hen));
  EXPECT_TRUE(hen->IsBought());
  EXPECT_EQ(LocalStore::currencyBalance(), 0);
}

TEST_F(Catalogue, CoinsAndExperienceSaturate) {
  LoadMenu();
  ContextScope scope(*ctx);
  std::vector<int> seen;
  // Subscribed after the load, so the opening gift is not recorded.
  LocalStore::CurrencyBalanceChanged().Add([&](int v) { seen.push_back(v); });
  EXPECT_TRUE(LocalStore::TakeMoney(10)) << "exactly the balance";
  EXPECT_EQ(LocalStore::currencyBalance(), 0);
  EXPECT_FALSE(LocalStore::TakeMoney(1));
  EXPECT_EQ(LocalStore::currencyBalance(), 0);
  LocalStore::GiveMoney(INT32_MAX);
  LocalStore::GiveMoney(5);
  EXPECT_EQ(LocalStore::currencyBalance(), INT32_MAX);
  // Four calls give three entries: the refused TakeMoney raises no event, while the last GiveMoney
  // raises one although the balance was already at its maximum.
  EXPECT_EQ(seen, (std::vector<int>{0, INT32_MAX, INT32_MAX}));
  // Experience starts at 1, so a plain addition would overflow; the sum has to stop at INT32_MAX.
  DataModel::AddExp(INT32_MAX);
  EXPECT_EQ(DataModel::PlayerExp(), INT32_MAX);
  EXPECT_EQ(DataModel::PlayerLevelIndex(), 199);
}

namespace {
// Has no behaviour of its own, so its type is all that the post-processing switch can recognise it
// by.
class BloomEffect : public Component {
  ROOST_COMPONENT(BloomEffect)
};
ROOST_COMPONENT_IMPL(BloomEffect)
}  // namespace

TEST_F(Catalogue, PostProcessingFollowsTheSettingAndTheCoinStoreReportsItsBalance) {
  LoadMenu();
  ContextScope scope(*ctx);
  const auto& sent = ctx->Get<Analytics>().sent();
  ASSERT_FALSE(sent.empty());
  // The balance report must be the last event sent during the load. Its first field must hold an
  // int64_t, because std::get throws on another type.
  EXPECT_EQ(sent.back().name, "Currency");
  EXPECT_EQ(std::get<int64_t>(sent.back().fields.at(0).second), 10);

  GameObject* cam = ctx->CreateObject("Camera");
  BloomEffect* bloom = cam->AddComponent<BloomEffect>();
  StorageController::SetIsPostProcessingEnabled(false);
  StorageController::ApplyPostProcessingState();
  EXPECT_FALSE(bloom->enabled());
  StorageController::SetIsPostProcessingEnabled(true);
  // Applied again after every scene load.
  bloom->SetEnabled(false);
  // Without this the camera would go with the old scene and the bloom pointer would dangle. No
  // frame is stepped after the load, so the setting has to be applied within the load call itself.
  ctx->DontDestroyOnLoad(cam);
  ASSERT_TRUE(ctx->scenes().LoadSceneFromJson("Other", json::parse(R"({"objects":[]})")));
  EXPECT_TRUE(bloom->enabled());
  EXPECT_TRUE(StorageController::IsPostProcessingType("PostProcessVolume"));
  EXPECT_FALSE(StorageController::IsPostProcessingType("Camera"));
}
