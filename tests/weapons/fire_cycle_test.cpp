/*
 * Fires guns, throws grenades and computes throw arcs, checking what leaves the muzzle, what it
 * costs and what is left over. Most tests build an Armed, which holds a whole offline game with
 * one gun selected, then open a ContextScope on that game before touching its objects. They act
 * either through the trigger (StartShoot, then frames) or by calling PushBullet, which releases a
 * shot at once with no wait for the attack. Counts are read just before and after such a call,
 * because stepping the game lets projectiles fly on and end. The arc test needs no game and checks
 * the ballistics with plain arithmetic.
 */
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "../character/character_fixture.h"
#include "character/character_animation.h"
#include "platform/anim/animator.h"
#include "platform/render/light.h"
#include "weapons/bullets.h"
#include "weapons/pickups.h"
#include "weapons/player_weapon_manager.h"
#include "weapons/throw_arc.h"
#include "weapons/weapon_script.h"
#include "weapons/weapons_pool_manager.h"

using namespace roost;
using namespace roost::test;

namespace {

struct Armed : OnGround {
  PlayerWeaponManager* pwm = nullptr;
  // Selects the gun and runs three frames before setting the aim point, 200 units ahead and 1.2
  // above the character's position. Tests that need a nearer target overwrite that point
  // afterwards.
  explicit Armed(const std::string& gunId) {
    ContextScope s(*g.ctx);
    g.gc()->cameraMode = CameraMode::FPS;
    pwm = me->gameObject().GetComponent<PlayerWeaponManager>();
    pwm->SelectWeapon(gunId);
    g.Frames(3);
    pwm->bulletTargetPoint = me->transform().position() + vec3(0, 1.2f, 0) + me->transform().forward() * 200.0f;
  }
  BaseWeaponScript* w() const { return pwm->CurrentWeapon; }
  std::vector<BaseBulletScript*> Flying() const {
    ContextScope s(*g.ctx);
    return g.ctx->FindObjectsOfType<BaseBulletScript>();
  }
};

// Gives the first pivot within a millimetre of p. On a miss, which is left as the caller set it,
// so a starting value of -1 shows that nothing matched.
bool AtAMuzzle(const BaseWeaponScript& w, const vec3& p, int* which = nullptr) {
  for (size_t i = 0; i < w.bulletPivots.size(); ++i)
    if (glm::length(w.bulletPivots[i]->transform().position() - p) < 1e-3f) {
      if (which) *which = static_cast<int>(i);
      return true;
    }
  return false;
}

}  // namespace

TEST(FireCycle, EachShootTypeMakesItsProjectilesAtItsMuzzles) {
  struct Case {
    const char* gun;
    int perRelease;
    std::vector<int> muzzles;  // of each release, for one-at-a-time types
  };
  // An empty muzzle list, as for the Shotgun, means two releases with no check of which muzzle was
  // used. The Blaster's 0, 1, 0, 1 shows its releases taking turns between two muzzles, while the
  // Pistol stays on muzzle 0.
  const Case cases[] = {{"Pistol", 1, {0, 0, 0}}, {"Shotgun", 3, {}}, {"Blaster", 1, {0, 1, 0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gun);
    Armed t(c.gun);
    ContextScope s(*t.g.ctx);
    ASSERT_EQ(t.pwm->CurrentGunId(), c.gun);
    const int releases = c.muzzles.empty() ? 2 : static_cast<int>(c.muzzles.size());
    for (int r = 0; r < releases; ++r) {
      const int ammo = t.w()->ammo;
      const size_t before = t.Flying().size();
      t.me->PushBullet();
      auto now = t.Flying();
      ASSERT_EQ(now.size(), before + c.perRelease);
      EXPECT_EQ(t.w()->ammo, ammo - 1) << "one round a release, however many muzzles";
      int which = -1;
      // Read before the next frame runs, while the bullet still stands at its muzzle; a moment
      // later it would have flown off. For the Shotgun this checks one of its three projectiles.
      EXPECT_TRUE(AtAMuzzle(*t.w(), WeaponsPoolManager::instance()->bullet->transform().position(), &which));
      if (!c.muzzles.empty()) { EXPECT_EQ(which, c.muzzles[r]); }
      t.g.Frames(1);
    }
  }
}

TEST(FireCycle, SpreadStaysWithinTheGunsErrorDelta) {
  for (const char* gun : {"Shotgun", "AK", "Sniper"}) {
    SCOPED_TRACE(gun);
    Armed t(gun);
    ContextScope s(*t.g.ctx);
    const vec3 err = t.w()->gunInfo()->errorDelta;
    // Half the diagonal of the error box, in degrees, plus a hundredth for rounding. An errorDelta
    // of (6, 8) would give 10 * 0.5 + 0.01 = 5.01.
    const float limit = std::sqrt(err.x * err.x + err.y * err.y) * 0.5f + 0.01f;
    float widest = 0.0f;
    for (int i = 0; i < 60; ++i) {
      // Sixty shots can outlast a magazine, and at 0 a release reloads instead of firing, which
      // would leave an old bullet to be measured.
      t.w()->ammo = t.w()->MAX_AMMO;
      t.me->PushBullet();
      BaseBulletScript* b = WeaponsPoolManager::instance()->bullet;
      // Measured from the bullet's own position, since the muzzle is off to the side of the body
      // and a line from the character would add a false angle.
      const vec3 aim = glm::normalize(t.pwm->bulletTargetPoint - b->transform().position());
      // atan2 keeps its precision near zero, where acos of the dot loses a
      // sniper's whole spread to rounding.
      const vec3 f = b->transform().forward();
      widest = std::max(widest, glm::degrees(std::atan2(glm::length(glm::cross(aim, f)), glm::dot(aim, f))));
      t.g.Frames(1);
    }
    EXPECT_LE(widest, limit);
    if (err.x > 0.05f) { EXPECT_GT(widest, 0.0f) << "spread is drawn"; }
  }
}

TEST(FireCycle, FireStartsNoCloserThanTheShootDuration) {
  for (const char* gun : {"Pistol", "Sniper"}) {
    SCOPED_TRACE(gun);
    Armed t(gun);
    ContextScope s(*t.g.ctx);
    // The three tries come at 0, 0.5 and 1.1 gaps. With a gap of 0.4 s that is 0, 0.2 and 0.44 s,
    // so only the middle one is too early.
    const float gap = t.w()->shootDuration;
    t.me->StartShoot(0.0f);
    const double first = t.pwm->lastShootTime;
    EXPECT_TRUE(t.me->isNowShooting);
    t.me->StopShooting();
    t.g.ctx->StepSeconds(gap * 0.5f);
    t.me->StartShoot(0.0f);
    EXPECT_EQ(t.pwm->lastShootTime, first) << "too soon: dropped";
    EXPECT_FALSE(t.me->isNowShooting);
    // This is only 0.6 of a gap after the dropped try, so the third start also proves that a
    // dropped try does not restart the wait.
    t.g.ctx->StepSeconds(gap * 0.6f);
    t.me->StartShoot(0.0f);
    EXPECT_GE(t.pwm->lastShootTime - first, gap);
    t.me->StopShooting();
  }
}

TEST(FireCycle, AHeldTriggerKeepsAnAutomaticWeaponFiringUntilLetGo) {
  Armed t("AK");
  ContextScope s(*t.g.ctx);
  BaseWeaponScript* w = t.w();
  ASSERT_TRUE(w->isLoopShooting);
  const int full = w->ammo;
  t.me->StartShoot(0.0f);  // the fire button goes down and stays down
  t.g.ctx->StepSeconds(1.5f);
  // 1.5 s at one round per 0.1 s is about 15, so asking for 8 leaves room for the start of the
  // attack.
  const int fired = full - w->ammo;
  // One round per 0.1 s cycle: well past a single cycle's worth.
  EXPECT_GE(fired, 8) << "a held trigger fired only " << fired;
  t.me->StopShooting();
  // A round already on its way may still go off after release, so the count is taken only once
  // half a second has passed.
  t.g.ctx->StepSeconds(0.5f);
  const int after = w->ammo;
  t.g.ctx->StepSeconds(0.5f);
  EXPECT_EQ(w->ammo, after) << "letting go stops the fire";
}

TEST(FireCycle, AmmunitionCountsDownDryFiresReloadsAndResumes) {
  Armed t("AK");
  ContextScope s(*t.g.ctx);
  BaseWeaponScript* w = t.w();
  EXPECT_EQ(w->ammo, 50);
  w->ammo = 1;
  size_t n = t.Flying().size();
  t.me->PushBullet();
  EXPECT_EQ(w->ammo, 0);
  EXPECT_EQ(t.Flying().size(), n + 1);
  // At 0 the next release reloads instead of firing.
  n = t.Flying().size();
  // The trigger goes down here and is not let go until after the reload, which is what lets fire
  // resume by itself.
  t.me->StartShoot(0.0f);
  t.me->PushBullet();
  EXPECT_EQ(t.Flying().size(), n);
  EXPECT_TRUE(w->isReloading);
  t.me->StartShoot(0.0f);
  EXPECT_FALSE(t.me->isNowShooting && t.pwm->lastShootTime < 0) << "no start while reloading";
  // The reload animation's end refills, and fire resumes while held.
  t.g.ctx->StepSeconds(1.2f);
  EXPECT_FALSE(w->isReloading);
  // Not exactly 50: the trigger is still held, so some of the fresh rounds may already be spent.
  EXPECT_GE(w->ammo, 40);
  // Below zero: the empty click, nothing flies.
  t.me->StopShooting();
  t.g.Frames(2);
  w->ammo = -1;
  n = t.Flying().size();
  w->PushBullet();
  EXPECT_EQ(t.Flying().size(), n);
  // A pickup at a full magazine tops it to 56; a reload from 56 sets 50.
  w->ammo = 50;
  EXPECT_TRUE(t.pwm->OnFindAmmo());
  EXPECT_EQ(w->ammo, 56);
  // A reload starts from 56 but is refused at 50. Finishing it sets the magazine to 50 rather than
  // adding to it, so the six extra rounds are lost. OnReloadFinished is called directly to skip
  // the animation.
  w->Reload();
  EXPECT_TRUE(w->isReloading);
  w->OnReloadFinished();
  EXPECT_EQ(w->ammo, 50);
  w->Reload();
  EXPECT_FALSE(w->isReloading) << "a full magazine does not reload";
}

TEST(FireCycle, GrenadeCountsStopAtTheirCapacities) {
  struct Case {
    BulletType type;
    // Pointers to members let one loop body check three separate pairs of count and capacity.
    int PlayerWeaponManager::*count;
    int PlayerWeaponManager::*cap;
  };
  const Case cases[] = {
      {BulletType::Grenade, &PlayerWeaponManager::grenadesCount, &PlayerWeaponManager::MAX_GRENADES},
      {BulletType::SmokeGrenade, &PlayerWeaponManager::smokeGrenadesCount, &PlayerWeaponManager::MAX_SMOKE_GRENADES},
      {BulletType::MolotovGrenade, &PlayerWeaponManager::molotovGrenadesCount,
       &PlayerWeaponManager::MAX_MOLOTOV_GRENADES}};
  Armed t("Pistol");
  ContextScope s(*t.g.ctx);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.type));
    PlayerWeaponManager& m = *t.pwm;
    EXPECT_EQ(m.*c.count, m.*c.cap);
    EXPECT_FALSE(m.FindedGrenade(1, c.type)) << "full: left lying";
    // One below the cap, then five offered: with a cap of 3 that would be 2 + 5 = 7, cut back to
    // 3. The pickup still counts as taken although most of it is surplus.
    m.*c.count = m.*c.cap - 1;
    EXPECT_TRUE(m.FindedGrenade(5, c.type));
    EXPECT_EQ(m.*c.count, m.*c.cap);
  }
  EXPECT_TRUE(t.pwm->FindedGrenade(1, BulletType::GunBullet)) << "other kinds are taken unchanged";
}

TEST(FireCycle, AHandGrenadeBeepsEightTimesAndBlowsAtTwoSeconds) {
  Armed t("Pistol");
  ContextScope s(*t.g.ctx);
  const int before = t.pwm->grenadesCount;
  t.me->ThrowGrenade(2);
  t.g.ctx->StepSeconds(0.4f);  // the throw's release
  EXPECT_EQ(t.pwm->grenadesCount, before - 1);
  std::vector<ArmGrenade*> live = t.g.ctx->FindObjectsOfType<ArmGrenade>();
  // GroundMine derives from ArmGrenade, so a search for grenades finds mines too; without this the
  // count of one would fail on a map that has them.
  std::erase_if(live, [](ArmGrenade* g) { return dynamic_cast<GroundMine*>(g) != nullptr; });  // the map's mines
  ASSERT_EQ(live.size(), 1u);
  ArmGrenade* gr = live[0];
  EXPECT_TRUE(gr->isOriginal);
  t.g.ctx->StepSeconds(1.0f);
  // About 1.4 s after the throw began: all the beeps are over and the blast is still to come.
  EXPECT_EQ(gr->beepsPlayed, 8);
  t.g.ctx->StepSeconds(1.0f);
  EXPECT_FALSE(gr->gameObject().activeSelf()) << "exploded and back in the pool";
  // Type 0 is not a hand grenade: nothing is thrown.
  t.g.ctx->StepSeconds(1.0f);
  t.me->ThrowGrenade(0);
  t.g.ctx->StepSeconds(0.6f);
  for (ArmGrenade* g : t.g.ctx->FindObjectsOfType<ArmGrenade>())
    EXPECT_NE(dynamic_cast<GroundMine*>(g), nullptr) << "only the map's mines";
}

TEST(WeaponPool, AMinuteOfFireMakesNothingNewAfterWarmUpAndHolesStayUnderTheirCap) {
  Armed t("AK");
  ContextScope s(*t.g.ctx);
  // A wall in the line of fire, so that shots hit something and leave sparks and holes.
  t.Box(t.me->transform().position() + vec3(0, 1.5f, 12), vec3(20, 6, 1));
  t.pwm->bulletTargetPoint = t.me->transform().position() + vec3(0, 1.2f, 12);
  WeaponsPoolManager* pool = WeaponsPoolManager::instance();
  auto fire = [&](float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      t.w()->ammo = 50;
      // Every sixth frame at 60 a second makes ten shots a second: 250 in the warm-up and 600 in
      // the measured minute. Ammo is reset each frame so no reload breaks the stream.
      if (f % 6 == 0) t.me->PushBullet();
      t.g.Frames(1);
    }
  };
  fire(25.0f);  // warm-up: bullets, sparks and a full set of holes
  const int made = pool->madeCount();
  fire(60.0f);
  EXPECT_EQ(pool->madeCount(), made);
  EXPECT_LE(pool->holesShowing(), pool->maxBulletHoles);
  // Keeps the cap check from passing merely because no shot left a hole.
  EXPECT_GT(pool->holesShowing(), 0);
}

// A throw's arc comes down on the aim point when the strength reaches it
// (checked by flying the arc), and goes as far as it can toward it when not.
TEST(ThrowArc, ComesDownOnTheAimPointOrAsFarAsTheStrengthReaches) {
  struct Case {
    const char* what;
    vec3 to;
    float speed;
    bool reaches;
  };
  const float g = 9.81f;
  // On level ground a throw reaches at most speed * speed / g: 17.2 for 13, 2.5 for 5 and 63.7 for
  // 25. So the 15.5 of "far, level" is within reach, while 60 at speed 13 and 8 at speed 5 are
  // not.
  const Case cases[] = {{"near, level", {3, 0, 0}, 13, true},       {"far, level", {15, 0, 4}, 13, true},
                        {"below", {6, -1.5f, 0}, 13, true},         {"up a step", {5, 1.2f, 0}, 13, true},
                        {"beyond reach", {0, 0, 60}, 13, false},    {"weak charge", {0, 0, 8}, 5, false},
                        {"molotov speed", {0, -1.5f, 30}, 25, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const vec3 d = ThrowDirection(vec3(0), c.to, c.speed, g, mathf::kForward);
    EXPECT_NEAR(glm::length(d), 1.0f, 1e-4f);
    const vec3 flat = glm::normalize(vec3(c.to.x, 0, c.to.z));
    EXPECT_GT(glm::dot(glm::normalize(vec3(d.x, 0, d.z)), flat), 0.999f) << "toward the aim point";
    // Where the arc crosses the aim point's distance along the ground.
    const float horizontal = c.speed * glm::length(vec2(d.x, d.z));
    const float t = glm::length(vec2(c.to.x, c.to.z)) / horizontal;
    // Height after the time needed to cover the ground distance: the rise at constant speed less
    // the fall under gravity.
    const float y = c.speed * d.y * t - 0.5f * g * t * t;
    if (c.reaches) {
      EXPECT_NEAR(y, c.to.y, 0.05f) << "comes down on it";
      EXPECT_LT(d.y, 0.7072f) << "the low arc";
    } else {
      // The sine of 45 degrees, which carries farthest on level ground; both unreachable targets
      // lie at the thrower's height.
      EXPECT_NEAR(d.y, 0.7071f, 1e-3f) << "the farthest throw";
    }
    // By hand: a lob as fast as needed, never more than the strength.
    const vec3 v = LobVelocity(vec3(0), c.to, c.speed, g, mathf::kForward);
    const float speed = glm::length(v);
    EXPECT_LE(speed, c.speed + 1e-3f);
    // The lob has its own speed, so its flight time is worked out afresh from its horizontal part.
    const float tl = glm::length(vec2(c.to.x, c.to.z)) / glm::length(vec2(v.x, v.z));
    if (c.reaches) { EXPECT_NEAR(v.y * tl - 0.5f * g * tl * tl, c.to.y, 0.05f) << "the lob comes down on it"; }
    if (!c.reaches) { EXPECT_NEAR(speed, c.speed, 1e-3f) << "as hard as it can"; }
  }
}

// Shots and blasts borrow the pool's few lights: a burst lights some, never
// more than the pool holds, and they are all dark again soon after.
TEST(EffectLights, ABurstBorrowsThePoolsLightsAndTheyFadeOut) {
  Armed t("AK");
  ContextScope s(*t.g.ctx);
  WeaponsPoolManager* pool = WeaponsPoolManager::instance();
  ASSERT_NE(pool, nullptr);
  // Passing true counts inactive lights as well, so a light made and then switched off would still
  // show in the later comparison.
  const size_t lights = t.g.ctx->FindObjectsOfType<Light>(true).size();
  t.me->StartShoot(0.0f);
  int most = 0;
  for (int f = 0; f < 120; ++f) {
    t.g.Frames(1);
    most = std::max(most, pool->effectLightsLit());
  }
  // More requests than the pool has lights, counted with no frame in between so that none has
  // begun to fade.
  for (int i = 0; i < 20; ++i) pool->ShowExplosionLight(t.me->transform().position() + vec3(0, 1, 5));
  EXPECT_EQ(pool->effectLightsLit(), pool->effectLights) << "all lent, none made";
  // Must come before the final wait, since a held AK would keep lighting the muzzle.
  t.me->StopShooting();
  EXPECT_GT(most, 0) << "the muzzle lights up";
  EXPECT_EQ(t.g.ctx->FindObjectsOfType<Light>(true).size(), lights) << "no light made per shot";
  t.g.ctx->StepSeconds(1.0f);
  EXPECT_EQ(pool->effectLightsLit(), 0) << "faded out";
}

TEST(FireCycle, AfterAShotTheWingGoesBackToRest) {
  // The attack raises the wing; held there, a gun pointed at the sky after
  // every shot (and filled the first-person view's corner).
  for (const char* gun : {"Pistol", "AK", "Bat"}) {
    SCOPED_TRACE(gun);
    Armed t(gun);
    ContextScope s(*t.g.ctx);
    Animator* a = t.me->animation() ? t.me->animation()->animator : nullptr;
    ASSERT_NE(a, nullptr);
    t.me->StartShoot();
    t.g.Frames(3);
    EXPECT_FALSE(a->IsInState("TopMovement.Idle")) << "the attack plays";
    // Let go before the wait, or the automatic gun would go on attacking and the wing would have
    // no chance to rest.
    t.me->StopShoot();
    t.g.ctx->StepSeconds(1.5f, 1.0f / 30);
    EXPECT_TRUE(a->IsInState("TopMovement.Idle"));
  }
}
