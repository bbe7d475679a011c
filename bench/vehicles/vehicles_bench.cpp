// One headless game on Village with 200 loose physics props: either no
// vehicles (the floor), or ten cars, one driven here by the local player in
// a circle and nine clones fed their state streams at 10 Hz. Every frame is
// a full Step at 60 frames a second; the ratio to the floor is what the
// vehicles add. The floor's local player stands on foot, which costs more
// per frame than sitting at a wheel, so the one-car case (the driven car
// alone) is the fair floor for what the nine clones add.

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "../floor_ratio.h"
#include "../offline_room.h"
#include "boot/game_boot.h"
#include "camera_input/car_or_player_switcher.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/input/input.h"
#include "platform/net/network_service.h"
#include "platform/net/state_stream.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheeled_vehicle.h"
#include "rooms/multiplayer_controller.h"
#include "vehicles/car_controller.h"

using namespace roost;

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<Context> BootOffline() { return bench::BootOfflineRoom(GameMode::Sandbox, MapID::Village, 10); }

void BM_VehiclesFrame(benchmark::State& state) {
  const int vehicleCount = static_cast<int>(state.range(0));
  auto ctx = BootOffline();
  ContextScope s(*ctx);
  net::NetworkService& net = net::NetworkService::For(*ctx);
  ctx->StepFrames(10);
  CharacterMotor* me = bench::LocalCharacter(*ctx);
  if (!me) {
    state.SkipWithError("no local character");
    return;
  }
  // The map's own parked vehicles go in both cases: the cars below are
  // the only ones.
  if (GameObject* parked = ctx->Find("Vehicles")) ctx->Destroy(parked);
  for (int i = 0; i < 200; ++i) {
    GameObject* prop = ctx->CreateObject("Prop");
    prop->transform().SetPosition(vec3(-24.0f + (i % 20) * 2.5f, 0.5f + (i / 100) * 1.1f, 1.0f + (i / 20 % 5) * 1.2f));
    prop->AddComponent<BoxCollider>()->size = vec3(0.8f);
    prop->AddComponent<Rigidbody>()->mass = 20.0f;
  }
  // The driven car circles on a flat field of its own beside the map, in
  // both cases, so nothing of the map stops it.
  GameObject* field = ctx->CreateObject("Field");
  field->transform().SetPosition(vec3(300.0f, -0.5f, 300.0f));
  field->AddComponent<BoxCollider>()->size = vec3(100.0f, 1.0f, 100.0f);
  CarController* driven = nullptr;
  std::vector<CarController*> clones;
  for (int i = 0; i < vehicleCount; ++i) {
    const vec3 at(-20.0f + i * 4.5f, 1.0f, 20.0f);
    if (i == 0) {
      GameObject* g = net.Instantiate("Sedan", vec3(300, 1, 300), mathf::kIdentity);
      driven = g ? g->GetComponent<CarController>() : nullptr;
    } else {
      // Made here without the service: a copy someone else drives.
      GameObject* g = ctx->Instantiate("Sedan", at);
      if (auto* c = g ? g->GetComponent<CarController>() : nullptr) clones.push_back(c);
    }
  }
  ctx->StepFrames(30);
  if (driven) {
    me->PlaceAt(driven->transform().position() + vec3(2.5f, 0, 0), mathf::kIdentity);
    me->myCar = driven;
    CarOrPlayerSwitcher::instance(*ctx)->EnterCar();
    ctx->Get<Input>().SetAxis("Vertical", 0.35f);
    ctx->Get<Input>().SetAxis("Horizontal", -1.0f);  // a tight circle clear of the houses
    if (!me->isInCar) {
      state.SkipWithError("the driver did not get in");
      return;
    }
  }
  int frame = 0;
  for (auto _ : state) {
    if (frame % 6 == 0) {
      const double now = net.ServerTime();
      for (size_t i = 0; i < clones.size(); ++i) {
        // Up and down the north of the map, clear of the driven car.
        const float t = static_cast<float>(frame) * kDt * 0.5f + static_cast<float>(i);
        net::StreamWriter w;
        w << vec3(-20.0f + 4.5f * static_cast<float>(i), 0.8f, 20.0f + 5.0f * std::sin(t)) << mathf::kIdentity << 0.3f
          << 36.0f;
        wire::Array values = w.Take();
        net::StreamReader in(values, 2, now);
        clones[i]->OnSerializeRead(in);
      }
    }
    ctx->Step(kDt);
    ++frame;
  }
  state.counters["vehicles"] = vehicleCount;
  state.counters["drivenSpeed"] = driven ? driven->CurrentSpeed() : 0.0f;
}
BENCHMARK(BM_VehiclesFrame)
    ->ArgName("vehicles")
    ->Arg(0)
    ->Arg(1)
    ->Arg(10)
    ->Iterations(10000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return roost::bench::RunWithRatios(argc, argv,
                                     {{"BM_VehiclesFrame/", "BM_VehiclesFrame/vehicles:0/iterations:10000"}});
}
