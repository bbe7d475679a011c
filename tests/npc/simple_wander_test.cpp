// The controller-driven creature: its fan of directions, its wander circle,
// ledges and the fall rescue, on yards with no match running.

#include <gtest/gtest.h>

#include "npc/simple_wander_npc.h"
#include "npc_fixture.h"
#include "platform/engine/transform.h"
#include "platform/physics/character_controller.h"

using namespace roost;
using namespace roost::test;

namespace {

// Builds a creature by hand from a CharacterController and a SimpleWanderNpc, then sets its public
// fields to force one situation at a time. The yards supply the ground, and a short settling time
// comes before each measurement. Stepping the context runs the creature's own movement, while
// PickNewTarget is called directly to examine targets without any walking. The rescue point is set
// near the middle of the yard, where the fall test expects the creature to return.
SimpleWanderNpc* Walker(Yard& y, const vec3& feet) {
  ContextScope s(y.ctx);
  GameObject* g = y.ctx.CreateObject("Walker");
  g->SetLayer(11);
  g->transform().SetPosition(feet);
  auto* cc = g->AddComponent<CharacterController>();
  cc->center = vec3(0, 0.5f, 0);
  cc->height = 1.0f;
  cc->radius = 0.3f;
  auto* w = g->AddComponent<SimpleWanderNpc>();
  w->preferredRespawnX = 0, w->preferredRespawnY = 1, w->preferredRespawnZ = 0;
  return w;
}

float FlatDist(const vec3& a, const vec3& b) { return glm::length(vec3(a.x - b.x, 0, a.z - b.z)); }

}  // namespace

TEST(SimpleWander, AgainstAWallOnEverySideItTriesTwentyOneDirectionsThenStands) {
  Yard y;
  y.Floor(-20, 20, -20, 20);
  // A ring of walls hugging it.
  y.Box({0, 1, 0.75f}, {2, 2, 0.5f});
  // Each inner face is 0.5 from the middle, which leaves only 0.2 around a body of radius 0.3.
  y.Box({0, 1, -0.75f}, {2, 2, 0.5f});
  y.Box({0.75f, 1, 0}, {0.5f, 2, 2});
  y.Box({-0.75f, 1, 0}, {0.5f, 2, 2});
  auto* w = Walker(y, {0, 0, 0});
  y.Seconds(0.1f);
  ContextScope s(y.ctx);
  w->repathInterval = 1000.0f;  // keep the target
  // The longer interval affects later choices only; the one already scheduled has to be pushed
  // back as well, or the target below could be replaced.
  w->nextRepathTime = 1e9;
  w->targetPos = vec3(0, 0, 10);
  w->hasTarget = true;
  y.ctx.Step(1.0f / 60);
  EXPECT_EQ(w->directionsTried, 21);
  EXPECT_EQ(w->lastMoveDir, vec3(0.0f));
}

TEST(SimpleWander, TargetsStayOnTheWanderCircleAndKeepTheirHeightWithoutGround) {
  Yard y;
  y.Floor(-6, 6, -6, 6);
  auto* w = Walker(y, {0, 0, 0});
  y.Seconds(0.1f);
  ContextScope s(y.ctx);
  w->wanderRadius = 5.0f;
  // Points 20 to 30 units away always overshoot a circle of 5, so every pick has to be pulled
  // back.
  w->minPointDistance = 20.0f;
  w->maxPointDistance = 30.0f;
  for (int i = 0; i < 20; ++i) {
    w->PickNewTarget(i % 2 == 0);
    EXPECT_NEAR(FlatDist(w->targetPos, w->spawnPos), 5.0f, 1e-3f) << "pulled onto the circle";
  }
  // Ground only under the middle: a point beyond it keeps its own height.
  w->wanderRadius = 100.0f;
  w->PickNewTarget(true);
  EXPECT_GT(FlatDist(w->targetPos, w->spawnPos), 6.0f);
  // A pick at least 20 units off is well past the floor's corners, about 8.5 out, so no ground is
  // found there and the height must stay the creature's own.
  EXPECT_NEAR(w->targetPos.y, w->transform().position().y, 1e-3f);
}

TEST(SimpleWander, ItRefusesAHighLedgeAndIsRescuedAfterAFall) {
  Yard y;
  y.Floor(-40, 40, -40, 40, 0.0f);
  y.Box({0, 2, 0}, {10, 4, 10});
  auto* w = Walker(y, {0, 4, 0});
  y.Seconds(0.1f);
  {
    ContextScope s(y.ctx);
    w->preferredRespawnY = 5.0f;
    float lowest = 10.0f;
    for (int i = 0; i < 600; ++i) {
      y.ctx.Step(1.0f / 60);
      // The lowest point is kept, as a fall followed by a rescue would look fine at the end.
      lowest = std::min(lowest, w->transform().position().y);
    }
    EXPECT_GT(lowest, 3.7f) << "a four-unit drop is never walked";
  }
  // Put over nothing, it falls, and comes back to the rescue point.
  Yard open;
  open.Floor(-3, 3, -3, 3);
  auto* v = Walker(open, {0, 0, 0});
  open.Seconds(0.1f);
  ContextScope s(open.ctx);
  v->transform().SetPosition({40, 0, 0});
  bool back = false;
  // Up to four seconds are allowed, and the loop stops at the first return so that later wandering
  // cannot undo it.
  for (int i = 0; i < 240 && !back; ++i) {
    open.ctx.Step(1.0f / 60);
    back = FlatDist(v->transform().position(), vec3(0)) < 3.0f && v->transform().position().y > -0.5f;
  }
  EXPECT_TRUE(back);
}
