#include <gtest/gtest.h>

#include "../character/character_fixture.h"
#include "character/damage.h"
#include "platform/engine/life.h"
#include "platform/engine/template_library.h"
#include "platform/physics/sphere_collider.h"
#include "weapons/pickups.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"

using namespace roost;
using namespace roost::test;

// The master draws a broken box's gun: once per box, and only for a box
// that is there.
TEST(LootBoxes, TheMasterGivesOneGunPerBoxThatExists) {
  OnGround t(GameMode::BattleRoyalePvP);
  ASSERT_NE(t.me, nullptr);
  ContextScope s(*t.g.ctx);
  AmmoGenerator* gen = AmmoGenerator::instance();
  ASSERT_NE(gen, nullptr);
  gen->lootItems = {"AmmoBox"};
  GameObject* boxObj = t.g.ctx->CreateObject("Box");
  boxObj->transform().SetPosition(kGround + vec3(3, 0, 0));
  boxObj->AddComponent<LootBox>();
  auto guns = [&] {
    int n = 0;
    for (SphereCollider* c : t.g.ctx->FindObjectsOfType<SphereCollider>())
      if (c->gameObject().name == "AmmoBox") ++n;
    return n;
  };
  const int before = guns();
  struct Case {
    const char* what;
    vec3 at;
    int more;
  };
  const Case cases[] = {{"no box there", kGround + vec3(20, 0, 0), 0},
                        {"the box", kGround + vec3(3, 0, 0), 1},
                        {"the same box again", kGround + vec3(3, 0, 0), 0}};
  int expected = before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gen->OnBoomLootBox(c.at);
    t.g.Frames(3);
    expected += c.more;
    EXPECT_EQ(guns(), expected);
  }
}

// The battle-royale maps carry loot boxes that only battle royale switches
// on, with a loot gun template for every gun the generator may draw.
TEST(LootBoxes, BattleRoyaleMapsCarryBoxesAndTheirGunsOnlyInBattleRoyale) {
  struct Case {
    GameMode mode;
    bool boxes;
  };
  for (const Case& c : {Case{GameMode::BattleRoyalePvP, true}, Case{GameMode::PvP, false}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    OnGround t(c.mode);
    ASSERT_NE(t.me, nullptr);
    ContextScope s(*t.g.ctx);
    EXPECT_EQ(t.g.ctx->FindObjectsOfType<LootBox>().size(), c.boxes ? 8u : 0u) << "active boxes";
    AmmoGenerator* gen = AmmoGenerator::instance();
    ASSERT_NE(gen, nullptr);
    ASSERT_FALSE(gen->lootItems.empty());
    for (const std::string& item : gen->lootItems) {
      EXPECT_TRUE(t.g.ctx->templates().Exists(item)) << item;
      EXPECT_TRUE(item.rfind("Loot_", 0) == 0) << item;
    }
    if (!c.boxes) continue;
    // A shot at a box of the map bursts it into a gun pickup named by its
    // gun, which the rooster picks up by walking into it.
    LootBox* box = t.g.ctx->FindObjectsOfType<LootBox>()[0];
    const vec3 at = box->transform().position();
    box->gameObject().GetComponent<DamageReciver2>()->Damage(10.0f, t.me->ViewId());
    t.g.Frames(30);
    GameObject* gun = nullptr;
    for (SphereCollider* col : t.g.ctx->FindObjectsOfType<SphereCollider>())
      if (col->gameObject().CompareTag("LootGun")) gun = &col->gameObject();
    ASSERT_NE(gun, nullptr);
    EXPECT_LT(glm::length(gun->transform().position() - at), 1.5f);
    auto* pwm = t.me->gameObject().GetComponent<PlayerWeaponManager>();
    const std::string id = gun->name;
    const auto found = [&] {
      for (BaseWeaponScript* w : pwm->AllPlayerGuns())
        if (w->gunId() == id) return true;
      return false;
    };
    EXPECT_FALSE(found()) << id << " not carried yet";
    t.Place(gun->transform().position() - vec3(0, 0.5f, 0));
    t.g.Frames(10);
    EXPECT_TRUE(found()) << id << " picked up";
  }
}

// A mine of the map blows once under whoever steps on it, hurts them, and
// is gone.
TEST(Mines, AMineUnderfootBlowsOnceAndIsGone) {
  OnGround t(GameMode::PvP);
  ASSERT_NE(t.me, nullptr);
  ContextScope s(*t.g.ctx);
  std::vector<GroundMine*> mines = t.g.ctx->FindObjectsOfType<GroundMine>();
  ASSERT_FALSE(mines.empty()) << "Dust has mines";
  GroundMine* mine = mines[0];
  Weak<GameObject> mineObj(&mine->gameObject());
  mine->transform().SetPosition(kGround + vec3(0, 0.05f, 3));
  int hurt = 0;
  t.me->DamagedBySomeone.Add([&](int32_t) { ++hurt; });
  const float full = t.me->HP();
  t.g.Frames(5);
  EXPECT_EQ(t.me->HP(), full) << "not yet stepped on";
  t.Place(kGround + vec3(0, 0, 3));
  t.g.Frames(30);
  EXPECT_LT(t.me->HP(), full);
  EXPECT_GT(hurt, 0);
  EXPECT_FALSE(mineObj) << "gone once it blew";
  const int once = hurt;
  t.g.Frames(60);
  EXPECT_EQ(hurt, once) << "one blast";
}
