// The grid path search on small yards: walls, pens, ledges and gaps.

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "npc/npc_raycast_pathfinder.h"
#include "npc_fixture.h"
#include "platform/physics/rigidbody.h"
#include "support/alloc_counter.h"

using namespace roost;
using namespace roost::test;

namespace {

// Runs the grid path search directly on small yards and checks both the routes and the work done
// to find them. Search holds one set of creature measurements and passes them on, so a test
// changes only the field it is about. RouteIsClear then walks a result with the line of sight
// test. The pathfinder keeps its statistics, ground cache and box shortcut in static state, so
// LastStats must be read before another search replaces it, and tests that compare work depend on
// what was searched before.
struct Search {
  float cell = 1.25f;
  int halfExtent = 7;
  float radius = 0.35f * 0.88f;
  float height = 1.0f;
  float probeUp = 1.4f, probeDown = 3.5f;
  float maxStep = 1.6f;
  int layers = layermask::DefaultRaycastLayers;
  const Transform* ignore = nullptr;

  bool Run(const vec3& a, const vec3& b, std::vector<vec3>& out) const {
    return NpcRaycastPathfinder::TryFindPath(a, b, cell, halfExtent, radius, height, probeUp, probeDown, maxStep,
                                             layers, &out, ignore);
  }
};

// True when walking the route leg by leg from `start` passes no wall.
bool RouteIsClear(const vec3& start, const std::vector<vec3>& route, float radius) {
  // The route does not have to contain the start, so the first leg is measured from here. An empty
  // route counts as clear, which is why callers first make sure a route was found.
  vec3 from = start;
  for (const vec3& p : route) {
    if (!NpcRaycastPathfinder::HasLineOfSight(from, p, radius, layermask::DefaultRaycastLayers, nullptr)) return false;
    from = p;
  }
  return true;
}

}  // namespace

TEST(Pathfinder, FindsRoutesOrRefusesThemAsTheYardAllows) {
  struct Case {
    const char* name;
    std::function<void(Yard&)> build;
    vec3 start, goal;
    bool found;
  };
  const auto floor = [](Yard& y) { y.Floor(-30, 30, -30, 30); };
  const Case cases[] = {
      {"open ground, straight", floor, {0, 0, -4}, {0, 0, 4}, true},
      {"around a wall",
       [&](Yard& y) {
         floor(y);
         // The wall covers x from -4 to 4, so the straight line along x = 0 is blocked and the
         // route has to go round an end.
         y.Box({0, 1.5f, 0}, {8, 3, 0.5f});
       },
       {0, 0, -4},
       {0, 0, 4},
       true},
      {"goal in a closed pen",
       [&](Yard& y) {
         floor(y);
         // Walls a cell thick: the grid samples cell centres only.
         y.Box({0, 1.5f, 2}, {7, 3, 1.25f});
         y.Box({0, 1.5f, 8}, {7, 3, 1.25f});
         // The side walls run from z 1.375 to 8.625 and overlap both end walls, so no corner is
         // left open.
         y.Box({-3, 1.5f, 5}, {1.25f, 3, 7.25f});
         y.Box({3, 1.5f, 5}, {1.25f, 3, 7.25f});
       },
       {0, 0, -4},
       {0, 0, 5},
       false},
      {"goal closer than half a unit", floor, {0, 0, 0}, {0.3f, 0, 0.3f}, false},
      {"off a ledge three units high",
       [](Yard& y) {
         // The drop of 3 is more than maxStep, 1.6, so the two floors do not connect although they
         // touch at z = 0.
         y.Floor(-30, 30, -30, 0, 3.0f);
         y.Floor(-30, 30, 0, 30, 0.0f);
       },
       {0, 3, -4},
       {0, 3 - 0.01f, 4},  // the creature passes its own height for both ends
       false},
      {"down steps of one unit",
       [](Yard& y) {
         // Each drop is 1 and passes under maxStep, while the whole descent of 2 would not. The
         // limit therefore has to apply from cell to cell, not from start to goal.
         y.Floor(-30, 30, -30, -1, 2.0f);
         y.Floor(-30, 30, -1, 1.5f, 1.0f);
         y.Floor(-30, 30, 1.5f, 30, 0.0f);
       },
       {0, 2, -5},
       {0, 2, 5},
       true},
      {"across a gap the width of the grid",
       [](Yard& y) {
         // The gap is 3 units deep, more than two cells of 1.25, and runs the full width of the
         // floor, so there is no ground to go round on.
         y.Floor(-30, 30, -30, -1.5f);
         y.Floor(-30, 30, 1.5f, 30);
       },
       {0, 0, -4},
       {0, 0, 4},
       false},
      {"around the end of a gap",
       [](Yard& y) {
         y.Floor(-30, 30, -30, -1.5f);
         y.Floor(-30, 30, 1.5f, 30);
         // This strip fills the gap from x = 5 onwards, so a detour to that side is the one way
         // across.
         y.Floor(5, 30, -1.5f, 1.5f);
       },
       {0, 0, -4},
       {0, 0, 4},
       true},
      {"start inside a crate snaps out of it",
       [&](Yard& y) {
         floor(y);
         // The crate covers z from -4.75 to -3.25 and x from -0.75 to 0.75, which puts the start
         // in its middle.
         y.Box({0, 1, -4}, {1.5f, 2, 1.5f});
       },
       {0, 0, -4},
       {0, 0, 4},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Yard y;
    ContextScope s(y.ctx);
    c.build(y);
    // A leftover waypoint is put in beforehand, so a failed search passes only if it empties the
    // list itself.
    std::vector<vec3> route = {vec3(99)};
    const Search search;
    const bool found = search.Run(c.start, c.goal, route);
    EXPECT_EQ(found, c.found);
    if (!c.found) {
      EXPECT_TRUE(route.empty()) << "a failed search leaves no waypoints behind";
      continue;
    }
    ASSERT_FALSE(route.empty());
    const vec3 last = route.back();
    // Waypoints need not hit the goal exactly, so the last one may be off by less than a cell.
    EXPECT_LT(glm::length(vec3(last.x - c.goal.x, 0, last.z - c.goal.z)), search.cell);
    EXPECT_NEAR(last.y, 0.0f, 0.05f) << "waypoints lie on the ground";
    EXPECT_TRUE(RouteIsClear(c.start, route, search.radius)) << "every leg is walkable";
  }
}

TEST(Pathfinder, NeverProbesMoreThanTwentyOneCellsASide) {
  struct Case {
    float cell;
    int halfExtent;
    float distance;
  };
  // The half extents alone would ask for 15, 25, 81, 25 and 9 cells a side. The 81 must be cut
  // down to 21, and the 9 is the lower bound checked below.
  const Case cases[] = {{1.25f, 7, 8}, {1.25f, 12, 30}, {0.2f, 40, 14}, {0.45f, 12, 3}, {3.0f, 4, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell " << c.cell << " half " << c.halfExtent << " distance " << c.distance);
    Yard y;
    ContextScope s(y.ctx);
    y.Floor(-200, 200, -200, 200);
    Search search;
    search.cell = c.cell;
    search.halfExtent = c.halfExtent;
    std::vector<vec3> route;
    // The result is ignored on purpose: a goal such as 60 units away need not be reachable, and
    // only the amount of probing matters.
    search.Run({0, 0, 0}, {c.distance, 0, 0}, route);
    const auto& st = NpcRaycastPathfinder::LastStats();
    EXPECT_LE(st.side, 21);
    EXPECT_GE(st.side, 9);
    EXPECT_LE(st.groundRays, NpcRaycastPathfinder::MaxGridCells);
    EXPECT_LE(st.capsuleTests, NpcRaycastPathfinder::MaxGridCells);
    // Each case has a yard of its own, so no cell is answered from an earlier search and every one
    // costs a ray.
    EXPECT_EQ(st.groundRays, st.side * st.side);
  }
}

TEST(Pathfinder, ASearchAllocatesNothing) {
  Yard y;
  ContextScope s(y.ctx);
  y.Floor(-30, 30, -30, 30);
  y.Box({0, 1.5f, 0}, {10, 3, 0.5f});
  y.Box({-6, 1.5f, 3}, {0.5f, 3, 6});
  std::vector<vec3> route;
  // The caller's list has to have its room already, or growing it would be counted against the
  // search.
  route.reserve(NpcRaycastPathfinder::ScratchCells);
  const Search search;
  ASSERT_TRUE(search.Run({0, 0, -5}, {0, 0, 5}, route));  // the first one creates the scratch
  // The last goal lies inside the first wall, which covers z from -0.25 to 0.25, so an awkward
  // goal is measured along with the open ones.
  for (const vec3 goal : {vec3(0, 0, 5), vec3(-8, 0, 6), vec3(3, 0, -7), vec3(0, 0, 0.2f)}) {
    gAllocations = 0;
    // Counting is on for the call alone, which keeps allocations by the test framework out of the
    // total.
    gCounting = true;
    search.Run({0, 0, -5}, goal, route);
    gCounting = false;
    EXPECT_EQ(gAllocations.load(), 0) << goal.x << " " << goal.z;
  }
}

TEST(Pathfinder, AnIsolatedPillarTopIsRemovedBeforeTheSearch) {
  // A creature on a lone column with nothing within a step around it: its
  // cell goes, and with it the search; beside the column the same goal is fine.
  Yard y;
  ContextScope s(y.ctx);
  y.Floor(-30, 30, -30, 30);
  y.Box({0, 1.5f, -4}, {1.0f, 3, 1.0f});
  std::vector<vec3> route;
  Search search;
  // From the top at 3, the probes must reach past the floor at 0. The ground beside the column is
  // then seen, and it is the drop of 3 against a maxStep of 1.6 that isolates the cell.
  search.probeDown = 5.0f;
  EXPECT_FALSE(search.Run({0, 3, -4}, {0, 3, 4}, route));
  EXPECT_TRUE(route.empty());
  EXPECT_TRUE(search.Run({2, 0, -4}, {0, 0, 4}, route));
}

TEST(Pathfinder, WhatTheFixedWorldSaysIsKeptUntilItChangesWhileBodiesAreAskedEverySearch) {
  Yard y;
  ContextScope s(y.ctx);
  y.Floor(-30, 30, -30, 30);
  y.Box({0, 1.5f, 0}, {8, 3, 0.5f});
  const Search search;
  // The goal is a little off the wall's middle, so the two ways round are not mirror images of
  // each other.
  const vec3 a(0, 0, -5), b(0.3f, 0, 5);
  std::vector<vec3> first, route;
  ASSERT_TRUE(search.Run(a, b, first));
  const int cells = NpcRaycastPathfinder::LastStats().side * NpcRaycastPathfinder::LastStats().side;
  EXPECT_EQ(NpcRaycastPathfinder::LastStats().groundRays, cells);

  // The same ground again: no rays, the same route.
  ASSERT_TRUE(search.Run(a, b, route));
  EXPECT_EQ(NpcRaycastPathfinder::LastStats().groundRays, 0);
  EXPECT_EQ(NpcRaycastPathfinder::LastStats().cachedCells, cells);
  EXPECT_EQ(route, first);

  // A crate (a body) dropped on the route: still no rays, but the route
  // goes round it.
  GameObject* crate = y.Box(first[0] + vec3(0, 0.75f, 0), {1.5f, 1.5f, 1.5f}, "Crate");
  // The Rigidbody is what makes the crate a body and not part of the fixed world; being kinematic,
  // it stays where it was put.
  crate->AddComponent<Rigidbody>()->isKinematic = true;
  ASSERT_TRUE(search.Run(a, b, route));
  EXPECT_EQ(NpcRaycastPathfinder::LastStats().groundRays, 0);
  EXPECT_TRUE(RouteIsClear(a, route, search.radius));
  EXPECT_NE(route, first);
  y.ctx.Destroy(crate);
  // A frame is stepped so that the crate is gone before the next search asks about bodies.
  y.ctx.StepFrames(1);

  // A new wall (the fixed world changed): everything is probed again and
  // the route keeps clear of it.
  y.Box({-3, 1.5f, 2.5f}, {8, 3, 0.5f});
  ASSERT_TRUE(search.Run(a, b, route));
  // The full count shows that the new wall discards the whole kept grid, not just the cells near
  // it.
  EXPECT_EQ(NpcRaycastPathfinder::LastStats().groundRays, cells);
  EXPECT_TRUE(RouteIsClear(a, route, search.radius));
}

TEST(Pathfinder, WorkingOutUprightBoxesGivesTheRoutesThePhysicsWorldGives) {
  Yard y;
  ContextScope s(y.ctx);
  y.Floor(-30, 30, -30, 30);
  y.Box({0, 1.5f, 0}, {8, 3, 0.5f});
  y.Box({-6, 1.5f, 3}, {0.5f, 3, 6});
  // Its top is at 0.8, below the maxStep of 1.6, so routes may lead over it, and two of the legs
  // below start or end there.
  y.Box({5, 0.4f, 5}, {4, 0.8f, 4});  // a step up
  y.Box({6, 1.0f, -6}, {3, 2, 3});    // a block too high to climb
  GameObject* turned = y.Box({-4, 1.0f, -5}, {5, 2, 0.6f});
  turned->transform().SetRotation(mathf::Euler(vec3(0, 35, 0)));
  y.ctx.StepFrames(1);
  const Search search;
  struct Leg {
    vec3 from, to;
  };
  const Leg legs[] = {{{0, 0, -5}, {0, 0, 5}},    {{-8, 0, 6}, {3, 0, -7}}, {{0, 0, -8}, {5, 0.8f, 5}},
                      {{-7, 0, -7}, {-1, 0, -2}}, {{8, 0, -2}, {4, 0, -9}}, {{2, 0.8f, 6}, {-3, 0, 8}}};
  for (const Leg& l : legs) {
    SCOPED_TRACE(testing::Message() << l.from.x << "," << l.from.z << " to " << l.to.x << "," << l.to.z);
    std::vector<vec3> byPhysics, byBoxes;
    // Without this, the second search would reuse the cells kept by the first and the two ways of
    // probing would never be compared. The shortcut is switched back on before the checks, so a
    // failed one does not leave it off for later tests.
    NpcRaycastPathfinder::ForgetGround();
    NpcRaycastPathfinder::SetBoxShortcut(false);
    const bool a = search.Run(l.from, l.to, byPhysics);
    EXPECT_EQ(NpcRaycastPathfinder::LastStats().boxCells, 0);
    NpcRaycastPathfinder::ForgetGround();
    NpcRaycastPathfinder::SetBoxShortcut(true);
    const bool b = search.Run(l.from, l.to, byBoxes);
    // Probes starting inside a wall are left to the physics world.
    EXPECT_GT(NpcRaycastPathfinder::LastStats().boxCells, NpcRaycastPathfinder::LastStats().groundRays / 2);
    // A leg may be refused, as long as both ways refuse it; the lists are then compared by size
    // before any index is used.
    EXPECT_EQ(a, b);
    ASSERT_EQ(byPhysics.size(), byBoxes.size());
    for (size_t i = 0; i < byPhysics.size(); ++i) EXPECT_LT(glm::length(byPhysics[i] - byBoxes[i]), 1e-3f) << i;
  }
}
