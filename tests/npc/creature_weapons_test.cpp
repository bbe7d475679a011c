// The player's own weapons hurt creatures through their colliders.

#include <gtest/gtest.h>

#include "../character/character_fixture.h"
#include "npc/simple_wander_npc_rigidbody.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/weapon_script.h"

using namespace roost;
using namespace roost::test;

TEST(CreatureWeapons, AShotOrABlastHurtsACreatureAndTheShooterIsBlamed) {
  struct Case {
    const char* gun;
    float distance;
  };
  // Each gun gets a new match and a new creature, so neither damage nor mood carries over from the
  // gun before.
  for (const Case c : {Case{"Pistol", 8.0f}, Case{"Sniper", 8.0f}, Case{"RocketLauncher", 8.0f}}) {
    SCOPED_TRACE(c.gun);
    OnGround t(GameMode::Sandbox);
    ContextScope s(*t.g.ctx);
    t.g.gc()->cameraMode = CameraMode::FPS;
    auto* pwm = t.me->gameObject().GetComponent<PlayerWeaponManager>();
    pwm->SelectWeapon(c.gun);
    t.Seconds(1.0f);
    GameObject* o = t.g.ctx->Instantiate("WanderGoatShy", kGround + vec3(0, 0, c.distance));
    auto* n = o->GetComponent<SimpleWanderNpcRigidbody>();
    n->moveSpeed = 0.0f;  // a sitting target
    t.Seconds(0.3f);
    // Read after the creature has settled and just before the shot, so only damage from here on
    // counts.
    const float hp = n->currentHp;
    // Aims 0.7 above the creature's origin, so that the shot meets its body and not the ground at
    // its feet.
    pwm->bulletTargetPoint = n->transform().position() + vec3(0, 0.7f, 0);
    t.me->PushBullet();
    // Leaves time for a projectile that has to fly the 8 units, not just for a hit that lands at
    // once.
    t.Seconds(1.5f);
    EXPECT_LT(n->currentHp, hp);
    // Beyond the lost health, the creature must name the player as the one who provoked it, and
    // this shy kind must flee.
    EXPECT_EQ(n->provokedTarget.get(), t.me);
    EXPECT_EQ(n->mood, SimpleWanderNpcRigidbody::NpcMood::Flee);
  }
}
