/*
 * Adds the physics component classes, from rigid body and colliders to character controller and
 * wheeled vehicle, to the registry that Types() returns, one Add call per class; a new component
 * needs its own line to be registered with them.
 */
#include "platform/physics/register_physics_types.h"

#include "platform/engine/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_controller.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/vehicle_wheel.h"
#include "platform/physics/wheeled_vehicle.h"

namespace roost {

void RegisterPhysicsTypes() {
  TypeRegistry& t = Types();
  t.Add<Rigidbody>();
  t.Add<BoxCollider>();
  t.Add<SphereCollider>();
  t.Add<CapsuleCollider>();
  t.Add<MeshCollider>();
  t.Add<CharacterController>();
  t.Add<WheeledVehicle>();
  t.Add<VehicleWheel>();
}

}  // namespace roost
