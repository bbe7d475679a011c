#pragma once
// Small yards for the creature tests: a floor with whatever walls, ledges
// and gaps a test adds, in a bare game (no match) or an offline match.

#include "boot/game_boot.h"
#include "npc/simple_wander_npc_rigidbody.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"

namespace roost::test {

struct Yard {
  Context ctx;
  Yard() {
    ctx.log().SetCapture(true);
    RegisterAllTypes();
    PhysicsWorld::Of(ctx);
  }
  // A creature of a content template standing at `feet`, with no pauses and
  // its rescue searched from `rescue`.
  SimpleWanderNpcRigidbody* Creature(const vec3& feet, const vec3& rescue = vec3(0, 1, 0),
                                     const char* templateName = "WanderPig") {
    ContextScope s(ctx);
    GameObject* g = ctx.Instantiate(templateName, feet);
    if (!g) return nullptr;
    auto* n = g->GetComponent<SimpleWanderNpcRigidbody>();
    n->idlePauseChance = 0.0f;
    n->preferredRespawnX = rescue.x;
    n->preferredRespawnY = rescue.y;
    n->preferredRespawnZ = rescue.z;
    return n;
  }
  void Seconds(float s) { ctx.StepSeconds(s); }
  GameObject* Box(const vec3& center, const vec3& size, const char* name = "Box") {
    ContextScope s(ctx);
    GameObject* g = ctx.CreateObject(name);
    g->transform().SetPosition(center);
    g->AddComponent<BoxCollider>()->size = size;
    return g;
  }
  // A floor whose top is at `y`, from x0..x1 and z0..z1.
  GameObject* Floor(float x0, float x1, float z0, float z1, float y = 0.0f) {
    return Box(vec3((x0 + x1) * 0.5f, y - 0.5f, (z0 + z1) * 0.5f), vec3(x1 - x0, 1, z1 - z0), "Floor");
  }
};

}  // namespace roost::test
