/*
 * Loads a scene from JSON text whose objects name their physics components by type string, runs it
 * for three seconds and reads the result back from the live objects. Parsing, field values and
 * simulation are thus checked in one pass.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "physics_fixture.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/register_physics_types.h"

namespace roost {
namespace {

TEST(PhysicsTypes, ScenesAuthorBodiesAndShapesByName) {
  // The types are registered before the load, since the JSON refers to them by name alone.
  RegisterPhysicsTypes();
  Context ctx;
  auto doc = nlohmann::json::parse(R"({"objects": [
    {"name": "Ground", "components": [{"type": "MeshCollider",
      "vertices": [[-10, 0, -10], [10, 0, -10], [-10, 0, 10], [10, 0, 10]],
      "triangles": [0, 2, 1, 1, 2, 3, 0, 1, 99]}]},
    {"name": "Crate", "position": [0, 3, 0], "components": [
      {"type": "BoxCollider", "size": [1, 1, 1]},
      {"type": "Rigidbody", "mass": 5, "drag": 0.1}]}
  ]})");
  ASSERT_TRUE(ctx.scenes().LoadSceneFromJson("Test", doc)) << ctx.scenes().lastError();
  // The crate's underside starts 2.5 above the ground mesh; lying flat, its centre comes to rest
  // half its size up, at y 0.5.
  ctx.StepSeconds(3.0f);
  GameObject* crate = ctx.Find("Crate");
  ASSERT_NE(crate, nullptr);
  EXPECT_FLOAT_EQ(crate->GetComponent<Rigidbody>()->mass, 5.0f);
  // The triangle with a bad index is skipped; the rest hold the crate up.
  EXPECT_NEAR(crate->transform().position().y, 0.5f, 0.05f);
  for (const char* name : {"Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
                           "CharacterController", "WheeledVehicle", "VehicleWheel"})
    EXPECT_NE(Types().Find(name), nullptr) << name;
}

}  // namespace
}  // namespace roost
