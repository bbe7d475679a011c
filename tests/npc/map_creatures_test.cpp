// The creatures placed on the sandbox and gathering maps roam them.

#include <map>

#include <gtest/gtest.h>

#include "../match/match_fixture.h"
#include "npc/simple_wander_npc.h"
#include "npc/simple_wander_npc_rigidbody.h"
#include "platform/net/net_view.h"

using namespace roost;
using namespace roost::test;

// Loads each listed map as an offline match and compares where its creatures stand before and
// after six simulated seconds. Both kinds of creature go into one table keyed by component, so the
// same checks cover them together. The second test keeps one map and changes the mode instead,
// looking at how many rigidbody creatures can be found.
TEST(MapCreatures, EveryCreatureOfTheMapsStandsOnGroundAndWanders) {
  for (const char* map : {"Plains", "GrassStruct", "VanduHouse", "VillageFull"}) {
    SCOPED_TRACE(map);
    Game g;
    ASSERT_TRUE(g.PlayOffline(GameMode::Sandbox, map));
    ContextScope s(*g.ctx);
    std::map<Component*, vec3> start;
    std::map<int32_t, int> ids;
    for (auto* n : g.ctx->FindObjectsOfType<SimpleWanderNpcRigidbody>()) start[n] = n->transform().position();
    for (auto* n : g.ctx->FindObjectsOfType<SimpleWanderNpc>()) start[n] = n->transform().position();
    ASSERT_GE(start.size(), 4u);
    for (auto& [c, p] : start) {
      const int32_t id = c->gameObject().GetComponent<net::NetView>()->viewID;
      EXPECT_GE(id, 700);
      // A missing key starts at zero, so an id seen once gives 1 and a shared id gives 2.
      EXPECT_EQ(++ids[id], 1) << "view ids are unique";
    }
    g.ctx->StepSeconds(6.0f);
    int moved = 0;
    for (auto& [c, p] : start) {
      const vec3 now = c->transform().position();
      EXPECT_GT(now.y, -0.5f) << c->gameObject().name << " did not fall through the map";  // ramps lead down
      if (p.y > 18.0f) { EXPECT_GT(now.y, 18.0f) << "the lookout's creatures stay on top"; }
      // Height is left out, so a creature that only settles or slides down does not count as
      // having wandered.
      moved += glm::length(vec3(now.x - p.x, 0, now.z - p.z)) > 1.0f ? 1 : 0;
    }
    // Doubling avoids integer division: with 5 creatures, 3 movers pass (6 against 5) and 2 fail
    // (4 against 5).
    EXPECT_GE(moved * 2, static_cast<int>(start.size())) << "most of them wander";
  }
}

TEST(MapCreatures, TheAnimalsStayOutOfMatchesOfOtherModes) {
  const struct {
    GameMode mode;
    bool creatures;
  } cases[] = {{GameMode::Sandbox, true},
               {GameMode::Gathering, true},
               {GameMode::ZombieSurvival, false},
               {GameMode::PvP, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Game g;
    ASSERT_TRUE(g.PlayOffline(c.mode, "Plains"));
    ContextScope s(*g.ctx);
    const size_t awake = g.ctx->FindObjectsOfType<SimpleWanderNpcRigidbody>().size();
    if (c.creatures)
      EXPECT_GE(awake, 4u);
    else
      EXPECT_EQ(awake, 0u) << "creatures standing still in the way of shots and zombies";
  }
}
