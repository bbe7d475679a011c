/*
 * Puts a floor, a networked car and the local player's controls within reach of a test through
 * small inline helpers. AddField comes before SpawnCar, so the car has something to land on; GetIn
 * then seats the player, Pedals feeds the input axes and GetOut ends the ride. Helpers that change
 * the game open a ContextScope on it first, while the CopyOn lookups and Speed only read.
 */
#pragma once
// A car on a wide flat floor far from the map, in a whole game: what the
// vehicle tests drive.

#include "camera_input/base_camera.h"
#include "camera_input/car_or_player_switcher.h"
#include "camera_input/tps_camera.h"
#include "match/match_fixture.h"
#include "platform/input/input.h"
#include "platform/net/net_view.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheeled_vehicle.h"
#include "vehicles/car_controller.h"

namespace roost::test {

inline const vec3 kField{700.0f, 0.0f, 700.0f};

// The box is 1 high and centred at y = -0.5, so its top lies at y = 0. With the default half of
// 380 it covers 320 to 1080 in both x and z.
inline void AddField(Game& g, float half = 380.0f) {
  ContextScope s(*g.ctx);
  GameObject* floor = g.ctx->CreateObject("Field");
  floor->transform().SetPosition(kField + vec3(0, -0.5f, 0));
  floor->AddComponent<BoxCollider>()->size = vec3(half * 2, 1, half * 2);
}

inline CarController* SpawnCar(Game& g, const std::string& name, vec3 at, float yaw = 0.0f) {
  ContextScope s(*g.ctx);
  GameObject* o = g.net().Instantiate(name, at, mathf::Euler(0, yaw, 0));
  return o ? o->GetComponent<CarController>() : nullptr;
}

// The view id is the link between games: pass another game as g to get its copy of the same car. A
// null car or an unknown id gives null.
inline CarController* CopyOn(Game& g, CarController* car) {
  net::NetView* v = car ? g.net().FindView(car->HudViewId()) : nullptr;
  return v ? v->gameObject().GetComponent<CarController>() : nullptr;
}

inline CharacterMotor* CopyOn(Game& g, CharacterMotor* c) {
  net::NetView* v = c ? g.net().FindView(c->ViewId()) : nullptr;
  return v ? v->gameObject().GetComponent<CharacterMotor>() : nullptr;
}

// Walks the local player up to the car and presses the get-in button.
inline bool GetIn(Game& g, CarController* car) {
  ContextScope s(*g.ctx);
  CharacterMotor* m = g.me();
  if (!m || !car) return false;
  m->PlaceAt(car->transform().position() + car->transform().right() * 2.5f, mathf::kIdentity);
  // Set by hand, and before EnterCar, so boarding does not wait for the game to notice the car
  // nearby.
  m->myCar = car;
  CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*g.ctx);
  if (!sw) return false;
  sw->EnterCar();
  return m->isInCar;
}

inline void GetOut(Game& g) {
  ContextScope s(*g.ctx);
  if (CarOrPlayerSwitcher* sw = CarOrPlayerSwitcher::instance(*g.ctx)) sw->GetOutFromCar();
}

// The driver's stick: throttle (negative brakes) and steering.
inline void Pedals(Game& g, float vertical, float horizontal = 0.0f) {
  ContextScope s(*g.ctx);
  g.ctx->Get<Input>().SetAxis("Vertical", vertical);
  g.ctx->Get<Input>().SetAxis("Horizontal", horizontal);
}

inline float Speed(CarController* car) {
  Rigidbody* rb = car->body();
  return rb ? mathf::Magnitude(rb->velocity()) : 0.0f;
}

}  // namespace roost::test
