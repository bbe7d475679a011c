// A sandbox match on Plains: the local character walking and 9 other
// characters fed state streams, circling through a field of 100 placed
// physics props that settle and get pushed, every frame a full Step at 60
// frames a second. The same match without props is the floor. Then saving
// and loading a game of 100 objects (the document, the store, the catalogue
// check), against writing the same document alone.

#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "../floor_ratio.h"
#include "boot/game_boot.h"
#include "character/character_motor.h"
#include "core/game_config.h"
#include "match/game_controller.h"
#include "platform/engine/context.h"
#include "platform/net/network_service.h"
#include "platform/net/state_stream.h"
#include "rooms/multiplayer_controller.h"
#include "sandbox/game_saving_manager.h"
#include "sandbox/inventory_object.h"
#include "sandbox/saved_game_document.h"

using namespace roost;

namespace {

// BootSandbox gives each benchmark a game of its own in an offline room, and PlaceProps fills it
// with objects. The timed loops then either step frames or call the saving code on that scene.
// Setup comes before each loop, so its cost stays out of the timings. A ContextScope must be open
// wherever calls without a context argument are made, such as those to GameSavingManager.
constexpr float kDt = 1.0f / 60.0f;
const char* kProps[] = {"Crate", "Barrel", "Ball", "TrafficCone", "Watermelon"};

std::unique_ptr<Context> BootSandbox() {
  ContextOptions o;
  o.echoLog = false;
  auto ctx = std::make_unique<Context>(o);
  BootGame(*ctx, {});
  ctx->Instantiate("GameManagers");
  ctx->StepFrames(3);
  // SetCurrentGameMode and MultiplayerController::instance take no context, so the scope has to be
  // open before them. It ends with this function, so callers open their own.
  ContextScope s(*ctx);
  SetCurrentGameMode(GameMode::Sandbox);
  // Offline mode, game mode and map are all set before CreateRoom, so the room starts with them in
  // place.
  net::NetworkService::For(*ctx).session().SetOfflineMode(true);
  MultiplayerController* link = MultiplayerController::instance();
  link->selectedMapID = MapID::Plains;
  link->CreateRoom("bench", 10, std::string());
  ctx->StepFrames(10);
  return ctx;
}

void PlaceProps(Context& ctx, const vec3& centre, int count) {
  net::NetworkService& net = net::NetworkService::For(ctx);
  for (int i = 0; i < count; ++i) {
    // Ten columns 1.6 apart, with heights cycling through 1, 2 and 3 so that the props drop. For i
    // = 57 the offset is (3.2, 1, 0) and the kind is 57 % 5 = 2, a Ball.
    const vec3 p = centre + vec3(static_cast<float>(i % 10) * 1.6f - 8.0f, 1.0f + static_cast<float>(i % 3),
                                 static_cast<float>(i / 10) * 1.6f - 8.0f);
    net.Instantiate(kProps[i % 5], p, mathf::kIdentity);
  }
}

void BM_SandboxFrame(benchmark::State& state) {
  const int props = static_cast<int>(state.range(0));
  auto ctx = BootSandbox();
  ContextScope s(*ctx);
  net::NetworkService& net = net::NetworkService::For(*ctx);
  GameController* gc = GameController::instance(*ctx);
  auto* me = gc ? dynamic_cast<CharacterMotor*>(gc->ourPlayer()) : nullptr;
  if (!me) {
    state.SkipWithError("no local character");
    return;
  }
  const vec3 centre = me->transform().position() + vec3(0, 0, 12);
  PlaceProps(*ctx, centre, props);
  std::vector<CharacterMotor*> clones;
  for (int i = 0; i < 9; ++i) {
    // Made through the context, not the network service, since the streams written below move
    // them.
    GameObject* g = ctx->Instantiate("Hen", centre + vec3(static_cast<float>(i) - 4.0f, 0.1f, 0.0f));
    clones.push_back(g->GetComponent<CharacterMotor>());
  }
  ctx->StepFrames(60);
  // With 0 props this also requires that the map holds no InventoryObject of its own, which would
  // spoil the floor.
  if (static_cast<int>(ctx->FindObjectsOfType<InventoryObject>().size()) != props) {
    state.SkipWithError("the props were not all made");
    return;
  }
  int frame = 0;
  for (auto _ : state) {
    // At 0.01 radians a frame, a full turn of the walking direction takes about 628 frames.
    const float a = static_cast<float>(frame) * 0.01f;
    me->moveNormalDir = vec2(std::sin(a), std::cos(a));
    me->TargetAndLookPoint = me->transform().position() + me->transform().forward() * 20.0f;
    // Every sixth frame makes 10 updates per simulated second, all nine sharing one timestamp.
    if (frame % 6 == 0) {
      const double now = net.ServerTime();
      for (size_t i = 0; i < clones.size(); ++i) {
        // Frame 600, clone 4: t = 5 + 4 = 9, r = 4.5, and the heading is 515.7 wrapped to 155.7
        // degrees.
        const float t = static_cast<float>(frame) * kDt * 0.5f + static_cast<float>(i);
        const float r = 2.0f + static_cast<float>(i % 3) * 2.5f;
        net::StreamWriter w;
        w << centre + vec3(std::cos(t) * r, 0.1f, std::sin(t) * r) << std::fmod(t * 57.3f, 360.0f) << vec2(0, 1)
          << 5.0f;
        wire::Array values = w.Take();
        net::StreamReader rd(values, 2, now);
        clones[i]->OnSerializeRead(rd);
      }
    }
    ctx->Step(kDt);
    ++frame;
  }
  state.counters["props"] = static_cast<double>(ctx->FindObjectsOfType<InventoryObject>().size());
}
// The fixed iteration count makes both cases simulate the same stretch of movement.
BENCHMARK(BM_SandboxFrame)->ArgName("props")->Arg(0)->Arg(100)->Iterations(10000)->Unit(benchmark::kMicrosecond);

// Saving and loading a game of 100 placed objects.
struct SavedHundred {
  // This initialiser runs before the constructor body, which already needs the booted game.
  std::unique_ptr<Context> ctx = BootSandbox();
  SavedHundred() {
    ContextScope s(*ctx);
    GameController* gc = GameController::instance(*ctx);
    PlaceProps(*ctx, gc->ourPlayer()->transform().position() + vec3(0, 0, 12), 100);
    ctx->StepFrames(30);
  }
};

void BM_SaveGame100(benchmark::State& state) {
  SavedHundred g;
  ContextScope s(*g.ctx);
  for (auto _ : state) {
    bool ok = GameSavingManager::SaveCurrentGameWithName("Bench game");
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_SaveGame100)->Unit(benchmark::kMicrosecond);

void BM_LoadGame100(benchmark::State& state) {
  SavedHundred g;
  ContextScope s(*g.ctx);
  GameSavingManager::SaveCurrentGameWithName("Bench game");
  for (auto _ : state) {
    SavedGameInfo info = GameSavingManager::GetSavedGame("Bench game");
    // Guards against timing a load that came back empty or partial.
    if (info.items.size() != 100) state.SkipWithError("the game did not read back");
    benchmark::DoNotOptimize(info);
  }
}
BENCHMARK(BM_LoadGame100)->Unit(benchmark::kMicrosecond);

// The floor of both: writing the document of the same scene, in memory.
void BM_WriteDocument100(benchmark::State& state) {
  SavedHundred g;
  ContextScope s(*g.ctx);
  for (auto _ : state) {
    // Capture is inside the loop, so this floor includes gathering the objects as well as writing
    // the text.
    std::string doc = SavedGameDocument::Write(GameSavingManager::Capture("Bench game"));
    benchmark::DoNotOptimize(doc);
  }
}
BENCHMARK(BM_WriteDocument100)->Unit(benchmark::kMicrosecond);

}  // namespace

// The frame floor's name is built from ArgName, Arg and Iterations, so changing any of those at
// the registration means changing it here too.
int main(int argc, char** argv) {
  return roost::bench::RunWithRatios(argc, argv,
                                     {{"BM_SandboxFrame/", "BM_SandboxFrame/props:0/iterations:10000"},
                                      {"BM_SaveGame100", "BM_WriteDocument100"},
                                      {"BM_LoadGame100", "BM_WriteDocument100"}});
}
