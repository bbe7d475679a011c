#pragma once
// Small yards for the creature tests: a floor with whatever walls, ledges
// and gaps a test adds, in a bare game (no match) or an offline match.

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"

namespace roost::test {

struct Yard {
  Context ctx;
  Yard() {
    ctx.log().SetCapture(true);
    PhysicsWorld::Of(ctx);
  }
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
