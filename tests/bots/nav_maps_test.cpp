// Every combat map has its walkable mesh as soon as its scene is in: spawn
// points lie on it and are joined by paths, before any frame has run.

#include <gtest/gtest.h>

#include "match/arena_script.h"
#include "match_fixture.h"
#include "platform/nav/nav_mesh_world.h"

using namespace roost;
using namespace roost::test;

TEST(NavMaps, EveryCombatMapHasAMeshAtLoadWithItsSpawnPointsJoined) {
  for (const char* map :
       {"Dust", "VanduHouse", "Plains", "Village", "VanduHouse2", "Base01", "GrassStruct", "Pool", "VillageFull"}) {
    SCOPED_TRACE(map);
    Game g;
    ContextScope s(*g.ctx);
    ASSERT_TRUE(g.ctx->scenes().LoadScene(map));
    NavMeshWorld& nav = NavMeshWorld::Of(*g.ctx);
    ASSERT_TRUE(nav.hasMesh()) << "built with the scene, not on a later frame";
    EXPECT_GT(nav.polygonCount(), 10);
    ArenaScript* arena = ArenaScript::instance();
    ASSERT_NE(arena, nullptr);
    ASSERT_GE(arena->RespawnPoints.size(), 2u);
    std::vector<vec3> corners;
    const vec3 first = arena->RespawnPoints.front()->position();
    for (Transform* p : arena->RespawnPoints) {
      vec3 on;
      const vec3 at = p->position();
      EXPECT_TRUE(nav.SamplePosition(at, on, 3.0f)) << "off the mesh: " << at.x << " " << at.y << " " << at.z;
      EXPECT_TRUE(nav.CalculatePath(first, at, corners)) << "no way to " << at.x << " " << at.y << " " << at.z;
    }
  }
}
