#include <array>
#include <span>

#include <gtest/gtest.h>

#include "armed_online_fixture.h"
#include "camera_input/game_input_controller.h"
#include "camera_input/tps_camera.h"
#include "core/damage_contracts.h"
#include "platform/net/net_view.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "weapons/pickups.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"
#include "weapons/weapons_pool_manager.h"

using namespace roost;
using namespace roost::test;

namespace {

const vec3 kChest{0.0f, 0.75f, 0.0f};

class CombatOnline : public ArmedOnline {
 protected:
  void Enter(std::vector<Game*> games) { EnterArmed(games, false); }
  // Places `c` on its own peer and waits until every peer sees it there.
  void Place(Game& own, const vec3& at, float yaw, std::vector<Game*> seers) {
    {
      ContextScope s(*own.ctx);
      own.me()->PlaceAt(at, mathf::Euler(0, yaw, 0));
    }
    ASSERT_TRUE(StepUntil([&] {
      for (Game* g : seers)
        if (glm::length(CopyOn(*g, own.me())->transform().position() - at) > 0.05f) return false;
      return true;
    }));
  }
};

struct HitCase {
  const char* gunId;
  float distance;
  float hold;  // the bow draws before it looses
};

class OneSidedHit : public CombatOnline, public ::testing::WithParamInterface<HitCase> {};

}  // namespace

// Each kind of weapon hurts the victim once per shot, on the victim's own
// peer; Bravo's copy of the shot (the visual one) must not hurt again.
TEST_P(OneSidedHit, HurtsOncePerShotOnTheVictimsPeer) {
  const HitCase& hc = GetParam();
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  CharacterMotor* alpha = a.me();
  CharacterMotor* bravo = b.me();
  Place(a, kField, 0, {&b});
  Place(b, kField + vec3(0, 0, hc.distance), 180, {&a});
  {
    ContextScope s(*a.ctx);
    Weapons(alpha)->SelectWeapon(hc.gunId);
  }
  ASSERT_TRUE(StepUntil([&] { return Weapons(CopyOn(b, alpha))->CurrentGunId() == hc.gunId; }));
  int hits = 0;
  bravo->DamagedBySomeone.Add([&](int32_t from) {
    EXPECT_EQ(from, alpha->ViewId());
    ++hits;
  });
  int alphaSideHits = 0;
  CopyOn(a, bravo)->DamagedBySomeone.Add([&](int32_t) { ++alphaSideHits; });
  const float full = bravo->HP();
  {
    ContextScope s(*a.ctx);
    Weapons(alpha)->bulletTargetPoint = CopyOn(a, bravo)->transform().position() + kChest;
    alpha->StartShoot(hc.hold);
  }
  ASSERT_TRUE(StepUntil([&] { return bravo->HP() < full; })) << hc.gunId;
  {
    ContextScope s(*a.ctx);
    alpha->StopShooting();
  }
  Settle(1.0);
  EXPECT_EQ(hits, 1) << hc.gunId << ": one shot or burst, one hurt, dealt by the shooter's copy only";
  EXPECT_EQ(alphaSideHits, 0) << "the shooter's peer never applies the damage itself";
  EXPECT_NEAR(CopyOn(a, bravo)->HP(), bravo->HP(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Weapons, OneSidedHit,
                         ::testing::Values(HitCase{"RocketLauncher", 8.0f, 0.0f},
                                           HitCase{"Bow", 15.0f, 0.0f} /* the arrow flies and hurts at range */,
                                           HitCase{"Bat", 1.2f, 0.0f}, HitCase{"Flamethrower", 3.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.gunId); });

// Alpha, in third person, looks down at the floor a few metres ahead, Bravo stands where the
// aim cross meets it and Charlie far behind him: the grenade must come down
// on the aim point (not fly on along the facing), and its blast must hurt
// Bravo and the thrower once each, on their own peers, and never Charlie.
TEST_F(CombatOnline, AHandGrenadeHurtsEveryoneInItsRadiusOnce) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Game& c = NewGame("Charlie");
  Enter({&a, &b, &c});
  Place(a, kField, 0, {&b, &c});
  vec3 aim;
  {
    ContextScope s(*a.ctx);
    if (a.gc()->cameraMode != CameraMode::TPS) GameInputController::instance()->ChangeCameraType();
  }
  Settle(0.2);
  {
    ContextScope s(*a.ctx);
    TPSCamera* tps = a.ctx->FindObjectOfType<TPSCamera>();
    ASSERT_NE(tps, nullptr) << "in third person";
    tps->startPivotAng = 20.0f;
  }
  Settle(0.5);
  {
    ContextScope s(*a.ctx);
    aim = Weapons(a.me())->bulletTargetPoint;
  }
  const float ahead = glm::length(vec2(aim.x, aim.z) - vec2(kField.x, kField.z));
  ASSERT_TRUE(ahead > 2.0f && ahead < 4.5f) << "the aim cross meets the floor " << ahead << " m ahead";
  Place(b, vec3(aim.x, kField.y, aim.z), 180, {&a, &c});
  Place(c, kField + vec3(0, 0, 25), 0, {&a, &b});
  int alphaHits = 0, bravoHits = 0, charlieHits = 0;
  a.me()->DamagedBySomeone.Add([&](int32_t) { ++alphaHits; });
  b.me()->DamagedBySomeone.Add([&](int32_t) { ++bravoHits; });
  c.me()->DamagedBySomeone.Add([&](int32_t) { ++charlieHits; });
  // Tough enough that no share of the blast is lost to a death.
  for (Game* g : {&a, &b}) g->me()->playerInfo.hitPoints = 1000.0f;
  const float bravoFull = b.me()->HP();
  {
    ContextScope s(*a.ctx);
    WeaponsPoolManager::instance()->fx = nullptr;
    Weapons(a.me())->grenadesCount = 1;
    a.me()->ThrowGrenade(2);
  }
  ASSERT_TRUE(StepUntil([&] { return Weapons(a.me())->grenadesCount == 0; })) << "thrown";
  // The blast on the thrower's peer: each receiver of a character inside it
  // (body parts and capsule) is hurt once, through its own share, so count
  // what it reaches there and then.
  int alphaParts = 0, bravoParts = 0;
  vec3 blast;
  ASSERT_TRUE(StepUntil([&] {
    ContextScope s(*a.ctx);
    GameObject* fx = WeaponsPoolManager::instance()->fx;
    if (!fx) return false;
    blast = fx->transform().position();
    std::array<Collider*, 64> found;
    const int n = physics::OverlapSphereNonAlloc(blast, 5.0f, std::span<Collider*>(found), layermask::Everything,
                                                 QueryTriggers::Collide);
    auto within = [](Collider* c, CharacterMotor* m) {
      const Transform& t = c->gameObject().transform();
      return &t == &m->transform() || t.IsChildOf(&m->transform());
    };
    for (int i = 0; i < n; ++i)
      if (found[i]->gameObject().GetComponent<IDamageReciver>()) {
        alphaParts += within(found[i], a.me()) ? 1 : 0;
        bravoParts += within(found[i], CopyOn(a, b.me())) ? 1 : 0;
      }
    return true;
  })) << "it blew";
  EXPECT_LT(glm::length(vec2(blast.x, blast.z) - vec2(aim.x, aim.z)), 2.5f) << "it came down on the aim point";
  ASSERT_GT(bravoParts, 0);
  ASSERT_TRUE(StepUntil([&] { return b.me()->HP() < bravoFull; })) << a.me()->HP();
  Settle(1.5);
  EXPECT_EQ(alphaHits, alphaParts) << "in the radius: hurt by this one blast only, on its own peer";
  EXPECT_EQ(bravoHits, bravoParts) << "in the radius: hurt by the thrower's copy only";
  EXPECT_EQ(charlieHits, 0) << "outside the radius";
  EXPECT_NEAR(CopyOn(c, b.me())->HP(), b.me()->HP(), 0.01f);
}

// Held fire with an automatic weapon until the victim dies (this caught the
// held trigger that stopped after one cycle).
TEST_F(CombatOnline, AKillThroughRealShotsIsCreditedToTheShooter) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  Place(a, kField, 0, {&b});
  Place(b, kField + vec3(0, 0, 6), 180, {&a});
  {
    ContextScope s(*a.ctx);
    Weapons(a.me())->SelectWeapon("AK");
  }
  ASSERT_TRUE(StepUntil([&] { return Weapons(CopyOn(b, a.me()))->CurrentGunId() == "AK"; }));
  {
    ContextScope s(*a.ctx);
    Weapons(a.me())->bulletTargetPoint = CopyOn(a, b.me())->transform().position() + kChest;
    a.me()->StartShoot(0.0f);
  }
  ASSERT_TRUE(StepUntil([&] { return b.me()->HP() == 0.0f; }, 20)) << b.me()->HP();
  {
    ContextScope s(*a.ctx);
    a.me()->StopShooting();
  }
  ASSERT_TRUE(StepUntil([&] { return a.me()->fragsCount == 1 && CopyOn(b, a.me())->fragsCount == 1; }));
  Settle(0.5);
  EXPECT_EQ(a.me()->fragsCount, 1) << "one kill, however many shots were still flying";
  EXPECT_EQ(b.me()->fragsCount, 0);
}

TEST_F(CombatOnline, ThePickupGeneratorRunsOnlyOnTheMasterAndMovesWithIt) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  auto running = [](Game& g) {
    ContextScope s(*g.ctx);
    AmmoGenerator* gen = AmmoGenerator::instance();
    return gen && gen->running();
  };
  ASSERT_TRUE(StepUntil([&] { return running(a); }));
  Settle(0.5);
  EXPECT_TRUE(running(a));
  EXPECT_FALSE(running(b));
  {
    ContextScope s(*a.ctx);
    a.net().session().LeaveRoom();
  }
  EXPECT_TRUE(StepUntil([&] { return running(b); })) << "the new master takes the generator over";
}
