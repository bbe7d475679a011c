#include <gtest/gtest.h>

#include "../character/character_fixture.h"
#include "platform/physics/sphere_collider.h"
#include "weapons/pickups.h"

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
