// What a creature does about players in an offline sandbox match: flee, fight
// back, hunt, give up, die.

#include <gtest/gtest.h>

#include "../character/character_fixture.h"
#include "npc/simple_wander_npc_rigidbody.h"
#include "platform/anim/animator.h"
#include "platform/physics/capsule_collider.h"

using namespace roost;
using namespace roost::test;

namespace {

using Mood = SimpleWanderNpcRigidbody::NpcMood;

// Drives single creatures through their moods by placing them near the player, hurting them or
// changing their timers, then letting simulated seconds pass. Meadow supplies the match, the
// ground and the player, and its Creature and Apart helpers place a creature and measure how far
// off it is. Distances are flat, so a difference in height never counts as an approach or an
// escape. Fields are read before a blow and compared afterwards, because the creature only reacts
// while time is stepped.
float FlatDist(const vec3& a, const vec3& b) { return glm::length(vec3(a.x - b.x, 0, a.z - b.z)); }

struct Meadow : OnGround {
  explicit Meadow(GameMode mode = GameMode::Sandbox) : OnGround(mode) { Seconds(1.0f); }  // past spawn protection
  SimpleWanderNpcRigidbody* Creature(const char* tmpl, const vec3& offset) {
    ContextScope s(*g.ctx);
    // The offset is relative to kGround, so {0, 0, 6} is six units along z from the middle of the
    // ground.
    GameObject* o = g.ctx->Instantiate(tmpl, kGround + offset);
    auto* n = o ? o->GetComponent<SimpleWanderNpcRigidbody>() : nullptr;
    if (n) {
      // Without random pauses, a creature that stays put does so because of its mood or the mode.
      n->idlePauseChance = 0.0f;
      n->preferredRespawnX = kGround.x, n->preferredRespawnY = 1.0f, n->preferredRespawnZ = kGround.z;
    }
    return n;
  }
  float Apart(SimpleWanderNpcRigidbody* n) const {
    return FlatDist(n->transform().position(), me->transform().position());
  }
};

}  // namespace

TEST(CreatureMoods, AHurtCreatureFightsBackOrFleesAsItsTemplateSays) {
  struct Case {
    const char* tmpl;
    Mood mood;
    bool hurtsPlayer;
  };
  const Case cases[] = {
      {"WanderPig", Mood::Attack, true}, {"WanderGoatShy", Mood::Flee, false}, {"WanderChick", Mood::Flee, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tmpl);
    Meadow m;
    auto* n = m.Creature(c.tmpl, {0, 0, 6});
    ASSERT_TRUE(n);
    m.Seconds(0.2f);
    ContextScope s(*m.g.ctx);
    // Distance and health are taken before the blow, since the checks below are all relative to
    // them.
    const float before = m.Apart(n);
    const float hp = m.me->HP();
    const float creatureHp = n->currentHp;
    n->Damage(5.0f, m.me->ViewId());
    EXPECT_FLOAT_EQ(n->currentHp, creatureHp - 5.0f);
    m.Seconds(3.0f);
    EXPECT_EQ(n->mood, c.mood);
    EXPECT_EQ(n->provokedTarget.get(), m.me);
    if (c.hurtsPlayer) {
      EXPECT_LT(m.Apart(n), n->meleeAttackDistance + 0.3f) << "it came to the player";
      EXPECT_LE(m.me->HP(), hp - n->meleeDamage) << "and bit";
      // The loss must be a whole number of bites: with 4 damage a bite, a loss of 8 leaves 0,
      // while 6 would leave 2. Rounding first absorbs float error.
      EXPECT_EQ(static_cast<int>(std::lround(hp - m.me->HP())) % static_cast<int>(n->meleeDamage), 0);
    } else {
      EXPECT_GT(m.Apart(n), before + 4.0f) << "it ran away";
      EXPECT_EQ(m.me->HP(), hp);
    }
  }
}

TEST(CreatureMoods, AProvocationWearsOffAfterItsAggroTime) {
  Meadow m;
  auto* n = m.Creature("WanderGoatShy", {0, 0, 6});
  m.Seconds(0.2f);
  ContextScope s(*m.g.ctx);
  // The checks fall at 1.5 and 2.5 seconds after the blow, one on each side of this limit.
  n->aggroDuration = 2.0f;
  n->Damage(1.0f, m.me->ViewId());
  m.Seconds(1.5f);
  EXPECT_EQ(n->mood, Mood::Flee);
  m.Seconds(1.0f);
  EXPECT_EQ(n->mood, Mood::Wander);
  EXPECT_EQ(n->provokedTarget.get(), nullptr);
}

TEST(CreatureMoods, AnAggressiveCreatureHuntsOnlyWithinItsRadiusAndOthersFleeFromIt) {
  Meadow m;
  auto* near = m.Creature("WanderDogAngry", {0, 0, 8});
  auto* chick = m.Creature("WanderChick", {12, 0, 12});
  ASSERT_TRUE(near && chick);
  const float hp = m.me->HP();
  m.Seconds(4.0f);
  ContextScope s(*m.g.ctx);
  EXPECT_EQ(near->mood, Mood::Attack);
  EXPECT_LT(m.Apart(near), near->meleeAttackDistance + 0.3f);
  EXPECT_LT(m.me->HP(), hp) << "the hunter bites";
  EXPECT_EQ(chick->mood, Mood::Flee) << "within its fear radius of a hunter";
  EXPECT_TRUE(chick->panicFlee);

  // A player beyond the hunter's acquire radius is left alone.
  Meadow far;
  auto* dog = far.Creature("WanderDogAngry", {0, 0, 0});
  ContextScope s2(*far.g.ctx);
  dog->transform().SetPosition(kGround + vec3(0, 0, 0));
  far.Place(kGround + vec3(25, 0, 25));  // 35 away, the radius is 30
  far.Seconds(0.1f);
  dog->aggressiveAcquireRadius = 30.0f;
  dog->moveSpeed = 0.0f;  // wandering would bring it into range
  // Zero makes the next scan due at once, so the two seconds below really include a search for a
  // target.
  dog->nextAggressiveScanTime = 0.0;
  far.Seconds(2.0f);
  EXPECT_EQ(dog->aggressiveTarget.get(), nullptr);
  // hp comes from the first meadow, read before its dog could bite, and serves here as the health
  // of an unhurt player.
  EXPECT_EQ(far.me->HP(), hp);

  // Once hunted, a player who gets beyond the chase radius is given up.
  dog->aggressiveAcquireRadius = 60.0f;
  // At about 35.4 units the player is inside both radii, so the dog can pick a target and keep it.
  // The later move to 41 crosses only this one.
  dog->aggressiveChaseRadius = 40.0f;
  dog->nextAggressiveScanTime = 0.0;
  far.Seconds(0.2f);
  ASSERT_EQ(dog->aggressiveTarget.get(), &far.me->gameObject());
  // Left at 60, the scan could choose the player again at 41 units and hide that the chase was
  // dropped.
  dog->aggressiveAcquireRadius = 10.0f;  // no new pick either
  far.Place(kGround + vec3(29, 0, 29));  // 41 away
  far.Seconds(0.1f);
  EXPECT_EQ(dog->aggressiveTarget.get(), nullptr);
}

TEST(CreatureMoods, DamageBlamesTheNearestPlayerWhenTheAttackerIsNoCharacter) {
  struct Case {
    float dmg;
    bool dead;
    bool changes;
  };
  // Only a positive blow on a living creature may change anything; zero, negative and posthumous
  // damage must leave both health and blame as they were.
  for (const Case c : {Case{10, false, true}, Case{0, false, false}, Case{-4, false, false}, Case{10, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.dmg << (c.dead ? " dead" : ""));
    Meadow m;
    auto* n = m.Creature("WanderPig", {0, 0, 20});
    m.Seconds(0.1f);
    ContextScope s(*m.g.ctx);
    if (c.dead) n->Damage(1000, 0);
    const float hp = n->currentHp;
    // The killing blow above may already have set a target, so it is cleared to show what the next
    // call alone does.
    n->provokedTarget = nullptr;
    n->Damage(c.dmg, 0);  // a bot, a bodyguard or a hazard
    EXPECT_EQ(n->currentHp != hp, c.changes);
    EXPECT_EQ(n->provokedTarget.get() == m.me, c.changes) << "the one player within 80 units";
  }
}

TEST(CreatureMoods, DeathPlaysItsAnimationAndRemovesTheCreatureAfterTheDelay) {
  Meadow m;
  auto* n = m.Creature("WanderPig", {0, 0, 10});
  m.Seconds(0.5f);
  ContextScope s(*m.g.ctx);
  // The component is gone by the end of the test, so its removal is checked through this handle
  // and not through the raw pointer.
  Weak<SimpleWanderNpcRigidbody> weak(n);
  // One point more than full health checks that the remainder stops at zero and does not go
  // negative.
  n->Damage(n->maxHp + 1, m.me->ViewId());
  EXPECT_TRUE(n->isDead);
  EXPECT_EQ(n->currentHp, 0.0f);
  m.Seconds(0.3f);
  EXPECT_TRUE(n->animator->IsInState("Die"));
  EXPECT_FALSE(n->gameObject().GetComponent<CapsuleCollider>()->enabled());
  const vec3 at = n->transform().position();
  // With the 0.3 seconds already passed, this ends 0.2 before the delay runs out; the last half
  // second then ends 0.3 after it.
  m.Seconds(n->destroyAfterDeathDelay - 0.5f);
  ASSERT_TRUE(weak.get()) << "not before its delay";
  EXPECT_LT(glm::length(n->transform().position() - at), 0.01f) << "a dead creature lies still";
  m.Seconds(0.5f);
  EXPECT_EQ(weak.get(), nullptr);
}

TEST(CreatureMoods, OutsideTheCreativeModesACreatureStandsStill) {
  // Sandbox is the control: the same creature in the same place must move there, so standing still
  // in PvP is down to the mode.
  for (const GameMode mode : {GameMode::PvP, GameMode::Sandbox}) {
    SCOPED_TRACE(static_cast<int>(mode));
    Meadow m(mode);
    auto* n = m.Creature("WanderPig", {0, 0, 10});
    m.Seconds(0.3f);
    const vec3 at = n->transform().position();
    m.Seconds(3.0f);
    const float moved = FlatDist(n->transform().position(), at);
    if (mode == GameMode::Sandbox)
      EXPECT_GT(moved, 1.0f);
    else
      EXPECT_LT(moved, 0.05f);
  }
}
