#include <algorithm>

#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_world.h"
#include "platform/physics/box_collider.h"

namespace roost {
namespace {

GameObject* Box(Context& ctx, const char* name, vec3 center, vec3 size) {
  GameObject* g = ctx.CreateObject(name);
  g->transform().SetPosition(center);
  g->AddComponent<BoxCollider>()->size = size;
  return g;
}

// A 20 x 20 floor with a wall across the middle (a gap at each end) and a
// walled-in island in one corner.
void Arena(Context& ctx) {
  Box(ctx, "Floor", vec3(0, -0.5f, 0), vec3(20, 1, 20));
  Box(ctx, "Wall", vec3(0, 1, 0), vec3(14, 2, 0.5f));
  for (float s : {-1.0f, 1.0f}) {
    Box(ctx, "Pen", vec3(6 + s * 2.7f, 1, 6), vec3(0.4f, 2, 5.8f));
    Box(ctx, "Pen", vec3(6, 1, 6 + s * 2.7f), vec3(5.8f, 2, 0.4f));
  }
}

NavMeshAgent* Agent(Context& ctx, vec3 at) {
  GameObject* g = ctx.CreateObject("Zombie");
  g->transform().SetPosition(at);
  auto* a = g->AddComponent<NavMeshAgent>();
  a->speed = 4.0f;
  a->stoppingDistance = 0.5f;
  a->radius = 0.4f;
  return a;
}

TEST(NavAgent, ReachesAGoalBehindAWallAndReportsArrival) {
  Context ctx;
  Arena(ctx);
  NavMeshWorld& nav = NavMeshWorld::Of(ctx);
  ASSERT_TRUE(nav.Build());
  EXPECT_GT(nav.polygonCount(), 0);
  NavMeshAgent* a = Agent(ctx, vec3(0, 0, -5));
  ctx.StepFrames(1);
  ASSERT_TRUE(a->isOnNavMesh());
  ASSERT_TRUE(a->SetDestination(vec3(0, 0, 5)));
  float widest = 0.0f;
  for (int i = 0; i < 60 * 12 && !a->arrived(); ++i) {
    ctx.Step(1.0f / 60.0f);
    widest = std::max(widest, std::fabs(a->transform().position().x));
  }
  EXPECT_TRUE(a->arrived());
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Complete);
  EXPECT_LE(a->remainingDistance(), 0.5f);
  EXPECT_LT(mathf::Distance(a->transform().position(), vec3(0, 0, 5)), 0.8f);
  EXPECT_GT(widest, 7.0f);  // it went round the end of the wall
  // Once there it stays.
  vec3 there = a->transform().position();
  ctx.StepSeconds(1.0f);
  EXPECT_LT(mathf::Distance(a->transform().position(), there), 0.05f);
}

TEST(NavAgent, UnreachableGoalsStoppingWarpAndOffMeshRequests) {
  Context ctx;
  Arena(ctx);
  NavMeshWorld& nav = NavMeshWorld::Of(ctx);
  ASSERT_TRUE(nav.Build());
  NavMeshAgent* a = Agent(ctx, vec3(-5, 0, 5));
  ctx.StepFrames(1);

  // Inside the pen: the path ends short of it.
  ASSERT_TRUE(a->SetDestination(vec3(6, 0, 6)));
  ctx.StepSeconds(6.0f);
  EXPECT_EQ(a->pathStatus(), NavPathStatus::Partial);
  EXPECT_GT(mathf::Distance(a->transform().position(), vec3(6, 0, 6)), 1.0f);
  std::vector<vec3> corners;
  EXPECT_FALSE(nav.CalculatePath(vec3(-5, 0, 5), vec3(6, 0, 6), corners));
  EXPECT_TRUE(nav.CalculatePath(vec3(-5, 0, 5), vec3(-5, 0, -5), corners));
  EXPECT_GE(corners.size(), 3u);  // around the wall

  // Stopped agents stand still until resumed.
  ASSERT_TRUE(a->SetDestination(vec3(-5, 0, -5)));
  a->Stop();
  vec3 held = a->transform().position();
  ctx.StepSeconds(1.0f);
  EXPECT_LT(mathf::Distance(a->transform().position(), held), 0.05f);
  a->Resume();
  ctx.StepSeconds(1.0f);
  EXPECT_GT(mathf::Distance(a->transform().position(), held), 1.0f);

  // Far off the mesh: refused, nothing moves.
  EXPECT_FALSE(a->SetDestination(vec3(100, 0, 100)));
  EXPECT_FALSE(a->Warp(vec3(100, 0, 100)));
  ASSERT_TRUE(a->Warp(vec3(5, 0, -5)));
  vec3 p = a->transform().position();
  EXPECT_LT(mathf::Distance(vec3(p.x, 0, p.z), vec3(5, 0, -5)), 0.1f);
  EXPECT_LT(std::fabs(p.y), 0.3f);
}

TEST(NavAgent, NoGeometryMeansNoMeshAndAgentsWait) {
  Context ctx;
  ctx.log().SetCapture(true);
  NavMeshWorld& nav = NavMeshWorld::Of(ctx);
  EXPECT_FALSE(nav.Build());
  // The menu scenes have no ground: that is no fault worth a warning line.
  EXPECT_FALSE(ctx.log().Contains("Navigation mesh not built"));
  NavMeshAgent* a = Agent(ctx, vec3(0));
  EXPECT_FALSE(a->SetDestination(vec3(1, 0, 1)));
  EXPECT_FALSE(a->isOnNavMesh());
  // Geometry arrives later: the agent joins the new mesh.
  Box(ctx, "Floor", vec3(0, -0.5f, 0), vec3(10, 1, 10));
  ASSERT_TRUE(nav.Build());
  EXPECT_TRUE(a->isOnNavMesh());
}

}  // namespace
}  // namespace roost
