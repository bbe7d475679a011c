#pragma once
// Small scenes for the physics tests: floors, ramps, walls and boxes.

#include <cmath>

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace roost::testing {

inline GameObject* StaticBox(Context& ctx, const char* name, vec3 center, vec3 size, quat rot = mathf::kIdentity,
                             int layer = 0, bool trigger = false) {
  GameObject* g = ctx.CreateObject(name);
  g->transform().SetPositionAndRotation(center, rot);
  g->SetLayer(layer);
  auto* b = g->AddComponent<BoxCollider>();
  b->size = size;
  b->isTrigger = trigger;
  return g;
}

// A floor whose top is at y = 0.
inline GameObject* Floor(Context& ctx, float half = 50.0f) {
  return StaticBox(ctx, "Floor", vec3(0, -0.5f, 0), vec3(half * 2, 1, half * 2));
}

// A ramp rising toward +z at `degrees`, its low edge on the floor at z0.
inline GameObject* Ramp(Context& ctx, float degrees, float z0, float length = 20.0f) {
  const float t = 0.5f;
  quat r = mathf::Euler(-degrees, 0, 0);
  vec3 lowEdge(0, 0, z0);
  vec3 c = lowEdge - r * vec3(0, t / 2, -length / 2);
  return StaticBox(ctx, "Ramp", c, vec3(6, t, length), r);
}

inline Rigidbody* DynamicBox(Context& ctx, const char* name, vec3 pos, vec3 size = vec3(1), float mass = 1.0f) {
  GameObject* g = ctx.CreateObject(name);
  g->transform().SetPosition(pos);
  g->AddComponent<BoxCollider>()->size = size;
  auto* rb = g->AddComponent<Rigidbody>();
  rb->mass = mass;
  return rb;
}

inline Rigidbody* DynamicSphere(Context& ctx, const char* name, vec3 pos, float radius = 0.5f) {
  GameObject* g = ctx.CreateObject(name);
  g->transform().SetPosition(pos);
  g->AddComponent<SphereCollider>()->radius = radius;
  return g->AddComponent<Rigidbody>();
}

}  // namespace roost::testing
