// One headless game running a ten-character match: the local character
// walking and turning, nine clones fed state streams at 10 Hz, every frame
// a full Step at 60 frames a second. The empty match frame (booted game,
// offline room, no map) is the floor the character work adds to.

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "boot/game_boot.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "core/storage.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/net/network_service.h"
#include "platform/net/state_stream.h"
#include "rooms/multiplayer_controller.h"

using namespace roost;

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A booted game; with `map`, in an offline PvP room on it (the service link
// loads the map as it joins).
std::unique_ptr<Context> BootOffline(bool map) {
  ContextOptions o;
  o.echoLog = false;
  auto ctx = std::make_unique<Context>(o);
  BootGame(*ctx, {});
  ctx->Instantiate("GameManagers");
  ctx->StepFrames(3);
  if (!map) return ctx;
  ContextScope s(*ctx);
  SetCurrentGameMode(GameMode::PvP);
  net::NetworkService::For(*ctx).session().SetOfflineMode(true);
  MultiplayerController* link = MultiplayerController::instance();
  link->selectedMapID = MapID::Dust;
  link->CreateRoom("bench", 10, std::string());
  ctx->Step(kDt);
  return ctx;
}

// The floor: a frame of a game with nothing in its scene.
void BM_EmptyMatchFrame(benchmark::State& state) {
  auto ctx = BootOffline(false);
  for (auto _ : state) ctx->Step(kDt);
}
BENCHMARK(BM_EmptyMatchFrame)->Iterations(10000)->Unit(benchmark::kMicrosecond);

void BM_TenCharacterMatchFrame(benchmark::State& state) {
  auto ctx = BootOffline(true);
  ContextScope s(*ctx);
  net::NetworkService& net = net::NetworkService::For(*ctx);
  ctx->StepFrames(10);
  GameController* gc = GameController::instance(*ctx);
  auto* me = gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
  if (!me) {
    state.SkipWithError("no local character");
    return;
  }
  std::vector<CharacterMotor*> clones;
  for (int i = 0; i < 9; ++i) {
    GameObject* g = ctx->Instantiate("Hen", vec3(static_cast<float>(i) * 2.0f, 0.1f, 0.0f));
    clones.push_back(g->GetComponent<CharacterMotor>());
  }
  ctx->StepFrames(5);
  int frame = 0;
  for (auto _ : state) {
    // The local player walks in a circle, stick held, aim ahead.
    const float a = static_cast<float>(frame) * 0.01f;
    me->moveNormalDir = vec2(std::sin(a), std::cos(a));
    me->TargetAndLookPoint = me->transform().position() + me->transform().forward() * 20.0f;
    // Streams arrive for the clones at 10 Hz.
    if (frame % 6 == 0) {
      const double now = net.ServerTime();
      for (size_t i = 0; i < clones.size(); ++i) {
        const float t = static_cast<float>(frame) * kDt + static_cast<float>(i);
        net::StreamWriter w;
        w << vec3(std::cos(t) * 8.0f, 0.1f, std::sin(t) * 8.0f) << std::fmod(t * 57.3f, 360.0f) << vec2(0, 1) << 5.0f;
        wire::Array values = w.Take();
        net::StreamReader r(values, 2, now);
        clones[i]->OnSerializeRead(r);
      }
    }
    ctx->Step(kDt);
    ++frame;
  }
}
BENCHMARK(BM_TenCharacterMatchFrame)->Iterations(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
