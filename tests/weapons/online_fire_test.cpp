#include <gtest/gtest.h>

#include "../match/online_fixture.h"
#include "platform/net/net_view.h"
#include "platform/physics/box_collider.h"
#include "weapons/bullets.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"

using namespace roost;
using namespace roost::test;

namespace {

const vec3 kField{600.0f, 0.0f, 600.0f};

CharacterMotor* CopyOn(Game& on, CharacterMotor* c) {
  net::NetView* v = on.net().FindView(c->ViewId());
  return v ? v->gameObject().GetComponent<CharacterMotor>() : nullptr;
}
PlayerWeaponManager* Weapons(CharacterMotor* c) { return c->gameObject().GetComponent<PlayerWeaponManager>(); }

class FireOnline : public OnlineMatch {
 protected:
  void Enter(std::vector<Game*> games) {
    for (size_t i = 0; i < games.size(); ++i) ASSERT_TRUE(EnterMatch(*games[i], "room", i == 0, GameMode::PvP, "Dust"));
    ASSERT_TRUE(StepUntil([&] {
      for (Game* g : games)
        for (Game* o : games)
          if (!CopyOn(*g, o->me()) || !CopyOn(*g, o->me())->started) return false;
      return true;
    }));
    // A floor far from the map on every peer; the shooter faces the target.
    for (Game* g : games) {
      ContextScope s(*g->ctx);
      GameObject* floor = g->ctx->CreateObject("Floor");
      floor->transform().SetPosition(kField + vec3(0, -0.5f, 0));
      floor->AddComponent<BoxCollider>()->size = vec3(60, 1, 60);
      g->gc()->cameraMode = CameraMode::FPS;
    }
  }
};

}  // namespace

TEST_F(FireOnline, AShotIsSeenEverywhereHurtsOnceAndForgedCallsChangeNothing) {
  Game& a = NewGame("Alpha");
  Game& b = NewGame("Bravo");
  Enter({&a, &b});
  CharacterMotor* alpha = a.me();
  CharacterMotor* bravo = b.me();
  {
    ContextScope s(*a.ctx);
    alpha->PlaceAt(kField, mathf::kIdentity);
    Weapons(alpha)->SelectWeapon("Pistol");
  }
  {
    ContextScope s(*b.ctx);
    bravo->PlaceAt(kField + vec3(0, 0, 8), mathf::Euler(0, 180, 0));
  }
  ASSERT_TRUE(StepUntil([&] {
    PlayerWeaponManager* seen = Weapons(CopyOn(b, alpha));
    return seen->CurrentGunId() == "Pistol" &&
           glm::length(CopyOn(a, bravo)->transform().position() - (kField + vec3(0, 0, 8))) < 0.05f;
  }));
  const float full = bravo->HP();
  {
    ContextScope s(*a.ctx);
    Weapons(alpha)->bulletTargetPoint = CopyOn(a, bravo)->transform().position() + vec3(0, 0.75f, 0);
    alpha->StartShoot(0.0f);
  }
  // The attack's release makes the shot on both peers; only Alpha's copy hurts.
  ASSERT_TRUE(StepUntil([&] { return bravo->HP() < full; }));
  {
    ContextScope s(*a.ctx);
    alpha->StopShooting();
  }
  Settle(0.6);
  const float dmg = 12.0f;  // the pistol's damage, on the body
  EXPECT_NEAR(full - bravo->HP(), dmg, 0.01f) << "one shot, one hit";
  EXPECT_NEAR(CopyOn(a, bravo)->HP(), bravo->HP(), 0.01f);
  EXPECT_LT(Weapons(alpha)->CurrentWeapon->ammo, Weapons(alpha)->CurrentWeapon->MAX_AMMO);
  EXPECT_EQ(Weapons(CopyOn(b, alpha))->CurrentWeapon->ammo, Weapons(CopyOn(b, alpha))->CurrentWeapon->MAX_AMMO)
      << "clones never count ammunition";
  EXPECT_GT(Weapons(CopyOn(b, alpha))->CurrentWeapon->shootedBulletsCount, 0) << "Bravo saw the shot";

  // Bravo forges Alpha's calls: fire, a synchronised shot, a switch.
  const double lastStart = Weapons(alpha)->lastShootTime;
  const float hp = bravo->HP();
  {
    ContextScope s(*b.ctx);
    net::NetView* v = CopyOn(b, alpha)->view();
    v->RPC("StartShootRPC", net::Target::All, 1.0f);
    v->RPC("PushBulletRPC", net::Target::All, bravo->transform().position() + vec3(0, 0.75f, -1), vec3(0, 0, 0), 0.0f);
    v->RPC("CreateWeaponRPC", net::Target::All, static_cast<uint8_t>(2));
  }
  // Alpha itself names a weapon outside the list.
  {
    ContextScope s(*a.ctx);
    alpha->view()->RPC("CreateWeaponRPC", net::Target::All, static_cast<uint8_t>(200));
  }
  Settle(0.8);
  EXPECT_EQ(Weapons(alpha)->lastShootTime, lastStart);
  EXPECT_FALSE(alpha->isNowShooting);
  EXPECT_EQ(Weapons(alpha)->CurrentGunId(), "Pistol");
  EXPECT_EQ(Weapons(CopyOn(b, alpha))->CurrentGunId(), "Pistol");
  EXPECT_EQ(bravo->HP(), hp);
}
