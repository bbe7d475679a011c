/*
 * Loads each built-in map in a Context of its own and inspects the ArenaScript found there. One
 * test checks that the arena has enough points and a camera; the other probes the physics around
 * each point to see that a character could stand there. Maps are reached by casting 0 to kMapCount
 * - 1 to MapID and using the name as the scene name, so a new map needs a scene of exactly that
 * name.
 */
#include <gtest/gtest.h>

#include "boot/game_boot.h"
#include "core/identifiers.h"
#include "match/arena_script.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"

using namespace roost;

// Every built-in map loads by its MapID name and carries a usable arena.
TEST(Maps, EveryMapLoadsWithItsArena) {
  for (int i = 0; i < kMapCount; ++i) {
    const std::string name(Name(static_cast<MapID>(i)));
    SCOPED_TRACE(name);
    ContextOptions o;
    o.echoLog = false;
    Context ctx(o);
    BootGame(ctx, {});
    ASSERT_TRUE(ctx.scenes().LoadScene(name)) << ctx.scenes().lastError();
    ctx.StepFrames(3);
    ContextScope scope(ctx);
    ArenaScript* a = ArenaScript::instance();
    ASSERT_NE(a, nullptr);
    EXPECT_GE(a->RespawnPoints.size(), 8u);
    EXPECT_GE(a->TeanARespawnPoints.size(), 4u);
    EXPECT_GE(a->TeanBRespawnPoints.size(), 4u);
    EXPECT_NE(a->GetHiddedRespawnPoint(), nullptr);
    EXPECT_FALSE(a->BonusPoints().empty());
    EXPECT_NE(ctx.FindWithTag("MainCamera"), nullptr);
  }
}

// Every point a character or a pickup is put at stands on the map's own
// ground, with room to stand: a ray down from just above it meets a collider
// of the level within a step, and nothing of the level fills the body above it.
TEST(Maps, EveryPointStandsOnGroundInsideTheMap) {
  for (int i = 0; i < kMapCount; ++i) {
    const std::string name(Name(static_cast<MapID>(i)));
    SCOPED_TRACE(name);
    ContextOptions o;
    o.echoLog = false;
    Context ctx(o);
    BootGame(ctx, {});
    ASSERT_TRUE(ctx.scenes().LoadScene(name)) << ctx.scenes().lastError();
    ctx.StepFrames(3);
    ContextScope scope(ctx);
    ArenaScript* a = ArenaScript::instance();
    ASSERT_NE(a, nullptr);
    GameObject* level = ctx.Find("Level");
    ASSERT_NE(level, nullptr);
    // Climbs the parent chain, so a collider nested at any depth under the Level object counts as
    // part of the map.
    auto ofLevel = [level](const Collider* c) {
      for (const Transform* t = &c->transform(); t; t = t->parent())
        if (&t->gameObject() == level) return true;
      return false;
    };
    // The hidden point is wrapped in a list of one so that it goes through the same checks; if it
    // is null, the assertion inside the loop reports it.
    const std::pair<const char*, std::vector<Transform*>> sets[] = {
        {"general", a->RespawnPoints},
        {"team A", a->TeanARespawnPoints},
        {"team B", a->TeanBRespawnPoints},
        {"lobby", a->BattleRoyalePvPLobbyPoints},
        {"lobby A", a->BattleRoyaleTeamALobbyPoints},
        {"lobby B", a->BattleRoyaleTeamBLobbyPoints},
        {"zombie", a->ZombieSpawnPoints},
        {"bonus", a->BonusPoints()},
        {"hidden", {a->GetHiddedRespawnPoint()}},
    };
    // An empty list passes here, so a map without lobby or zombie points is accepted. The minimum
    // counts of respawn points are checked by the test above.
    for (const auto& [kind, points] : sets) {
      for (size_t k = 0; k < points.size(); ++k) {
        ASSERT_NE(points[k], nullptr) << kind;
        const vec3 p = points[k]->position();
        SCOPED_TRACE(std::string(kind) + " point " + std::to_string(k) + " at " + std::to_string(p.x) + ", " +
                     std::to_string(p.y) + ", " + std::to_string(p.z));
        RaycastHit hit;
        // The ray starts 0.3 above the point and is 1.5 long, so it reaches 1.2 below it. Starting
        // above keeps the origin off the surface when the point lies exactly on the ground, and
        // triggers are ignored so that a trigger volume can't pass for a floor.
        ASSERT_TRUE(physics::Raycast(p + vec3(0, 0.3f, 0), vec3(0, -1, 0), hit, 1.5f, layermask::Everything,
                                     QueryTriggers::Ignore))
            << "no ground under it";
        EXPECT_TRUE(ofLevel(hit.collider)) << "stands on " << hit.collider->gameObject().name << ", not the map";
        // With the two points as sphere centres, the capsule spans from 0.35 to 1.85 above the
        // point, which leaves the floor itself outside. Colliders that don't belong to the level
        // are tolerated.
        for (Collider* c : physics::OverlapCapsule(p + vec3(0, 0.7f, 0), p + vec3(0, 1.5f, 0), 0.35f,
                                                   layermask::Everything, QueryTriggers::Ignore))
          EXPECT_FALSE(ofLevel(c)) << "inside " << c->gameObject().name;
      }
    }
  }
}
