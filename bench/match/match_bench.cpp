// One headless game running a match on a map: the local character walking
// and turning, 0, 9, 19 or 39 clones fed state streams at 10 Hz, every frame
// a full Step at 60 frames a second. The match with the local character
// alone is the floor the other characters add to.

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "../floor_ratio.h"
#include "../offline_room.h"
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

// A booted game in an offline PvP room on a map (the service link loads the
// map as it joins).
std::unique_ptr<Context> BootOffline() { return bench::BootOfflineRoom(GameMode::PvP, MapID::Dust, 10); }

// The local character walking and turning and `clones` other characters fed
// state streams at 10 Hz. With no clones this is the floor: the same map and
// match with only the local character, which the other characters add to.
void BM_MatchFrame(benchmark::State& state) {
  const int cloneCount = static_cast<int>(state.range(0));
  auto ctx = BootOffline();
  ContextScope s(*ctx);
  net::NetworkService& net = net::NetworkService::For(*ctx);
  ctx->StepFrames(10);
  CharacterMotor* me = bench::LocalCharacter(*ctx);
  if (!me) {
    state.SkipWithError("no local character");
    return;
  }
  std::vector<CharacterMotor*> clones;
  for (int i = 0; i < cloneCount; ++i) {
    GameObject* g = ctx->Instantiate("Hen", vec3(static_cast<float>(i % 10) * 2.0f, 0.1f, (i / 10) * 2.0f));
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
        const float r = 8.0f + static_cast<float>(i / 10) * 3.0f;
        net::StreamWriter w;
        w << vec3(std::cos(t) * r, 0.1f, std::sin(t) * r) << std::fmod(t * 57.3f, 360.0f) << vec2(0, 1) << 5.0f;
        wire::Array values = w.Take();
        net::StreamReader r2(values, 2, now);
        clones[i]->OnSerializeRead(r2);
      }
    }
    ctx->Step(kDt);
    ++frame;
  }
  state.counters["characters"] = 1 + cloneCount;
}
BENCHMARK(BM_MatchFrame)
    ->ArgName("clones")
    ->Arg(0)
    ->Arg(9)
    ->Arg(19)
    ->Arg(39)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return roost::bench::RunWithRatios(argc, argv, {{"BM_MatchFrame/", "BM_MatchFrame/clones:0/iterations:3000"}});
}
