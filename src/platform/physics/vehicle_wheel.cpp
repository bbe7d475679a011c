/*
 * Lists the wheel's authored settings and tells the vehicle above it when the wheel is switched on
 * or off. Neither callback touches the simulation itself: WheelsChanged only marks the vehicle
 * dirty, and its next BeforeStep gathers the wheels again.
 */
#include "platform/physics/vehicle_wheel.h"

#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/wheeled_vehicle.h"

namespace roost {

ROOST_COMPONENT_IMPL(VehicleWheel)

void VehicleWheel::Describe(TypeBuilder<VehicleWheel>& t) {
  t.Field("radius", &VehicleWheel::radius)
      .Field("width", &VehicleWheel::width)
      .Field("suspensionRestLength", &VehicleWheel::suspensionRestLength)
      .Field("maxSuspensionTravel", &VehicleWheel::maxSuspensionTravel)
      .Field("suspensionStiffness", &VehicleWheel::suspensionStiffness)
      .Field("suspensionDamping", &VehicleWheel::suspensionDamping)
      .Field("suspensionCompressionDamping", &VehicleWheel::suspensionCompressionDamping)
      .Field("friction", &VehicleWheel::friction)
      .Field("steer", &VehicleWheel::steer)
      .Field("drive", &VehicleWheel::drive)
      .Field("handBrake", &VehicleWheel::handBrake)
      .Field("moveVisual", &VehicleWheel::moveVisual);
}

void VehicleWheel::OnEnable() {
  if (auto* v = gameObject().GetComponentInParent<WheeledVehicle>()) v->WheelsChanged();
}

void VehicleWheel::OnDisable() {
  // A wheel dropped from the vehicle's list gets no more updates from AfterStep, so its last
  // contact and revolutions would otherwise stay readable.
  grounded_ = false;
  rpm_ = 0.0f;
  if (auto* v = gameObject().GetComponentInParent<WheeledVehicle>()) v->WheelsChanged();
}

}  // namespace roost
