/*
 * Puts the vehicle component and the car, helicopter, plane and horse scripts, with their input
 * and camera helpers, into the registry that Types() returns. One function does it all: it takes
 * the registry by reference, so the additions land in the registry itself, and adds one class per
 * line. A new component here needs both its header and its own Add line.
 */
#include "vehicles/vehicles_types.h"

#include "platform/engine/type_registry.h"
#include "vehicles/car_camera.h"
#include "vehicles/car_clone_assist.h"
#include "vehicles/car_controller.h"
#include "vehicles/car_input_controller.h"
#include "vehicles/heli_camera.h"
#include "vehicles/heli_input_controller.h"
#include "vehicles/helicopter_controller.h"
#include "vehicles/horse_camera.h"
#include "vehicles/horse_controller.h"
#include "vehicles/horse_input_controller.h"
#include "vehicles/plane_controller.h"
#include "vehicles/plane_input_controller.h"
#include "vehicles/rotate_objest.h"
#include "vehicles/smooth_move.h"
#include "vehicles/tyre_marks.h"
#include "vehicles/vehicle.h"

namespace roost {

void RegisterVehiclesTypes() {
  auto& t = Types();
  t.Add<Vehicle>();
  t.Add<CarController>();
  t.Add<MotoController>();
  t.Add<PlaneCarController>();
  t.Add<PlaneController>();
  t.Add<PlaneInputController>();
  t.Add<CarCloneAssist>();
  t.Add<SmoothMove>();
  t.Add<TyreMarks>();
  t.Add<CarInputController>();
  t.Add<CarCamera>();
  t.Add<HelicopterController>();
  t.Add<HeliCamera>();
  t.Add<HeliInputController>();
  t.Add<RotateObjest>();
  t.Add<HorseController>();
  t.Add<HorseInputController>();
  t.Add<HorseCamera>();
}

}  // namespace roost
