/*
 * Plays two peers in one match and checks that a pistol shot hurts Bravo once, with both peers
 * agreeing on the health left. Each peer is driven inside its own ContextScope, and StepUntil
 * waits for state to cross over before a later step relies on it. The second half sends Alpha's
 * calls from Bravo's side and a bad weapon index from Alpha, then compares with values saved just
 * before.
 */
#include <gtest/gtest.h>

#include "armed_online_fixture.h"
#include "platform/net/net_view.h"
#include "platform/physics/box_collider.h"
#include "weapons/bullets.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"

using namespace roost;
using namespace roost::test;

namespace {

class FireOnline : public ArmedOnline {
 protected:
  void Enter(std::vector<Game*> games) { EnterArmed(games, true); }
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
  // Waits in both directions: Bravo must see the pistol in hand, and Alpha must see Bravo within 5
  // cm of his mark, because the aim point below is read from Alpha's copy of Bravo.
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
  // Leaves time for a second hurt to arrive, since the wait above ends at the first drop in
  // health.
  Settle(0.6);
  const float dmg = 12.0f;  // the pistol's damage, on the body
  EXPECT_NEAR(full - bravo->HP(), dmg, 0.01f) << "one shot, one hit";
  EXPECT_NEAR(CopyOn(a, bravo)->HP(), bravo->HP(), 0.01f);
  EXPECT_LT(Weapons(alpha)->CurrentWeapon->ammo, Weapons(alpha)->CurrentWeapon->MAX_AMMO);
  // A full magazine alone could mean the copy never fired, so the bullet count after it proves
  // that it did.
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
    // The owner sends this one, so only the index itself can be the reason to refuse it.
    alpha->view()->RPC("CreateWeaponRPC", net::Target::All, static_cast<uint8_t>(200));
  }
  Settle(0.8);
  EXPECT_EQ(Weapons(alpha)->lastShootTime, lastStart);
  EXPECT_FALSE(alpha->isNowShooting);
  EXPECT_EQ(Weapons(alpha)->CurrentGunId(), "Pistol");
  EXPECT_EQ(Weapons(CopyOn(b, alpha))->CurrentGunId(), "Pistol");
  EXPECT_EQ(bravo->HP(), hp);
}
