// Creatures on a sandbox map: a whole frame (Step at 60 frames a second) with
// 50 creatures wandering and 10 hunting, against the same map and match with
// no creatures; and one grid search of the largest size on a yard of walls,
// against the ground rays alone that any such search has to cast.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "../floor_ratio.h"
#include "boot/game_boot.h"
#include "core/game_config.h"
#include "match/game_controller.h"
#include "npc/npc_raycast_pathfinder.h"
#include "npc/simple_wander_npc_rigidbody.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/net/network_service.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "rooms/multiplayer_controller.h"

using namespace roost;

namespace {

constexpr float kDt = 1.0f / 60.0f;

std::unique_ptr<Context> BootSandbox(MapID map) {
  ContextOptions o;
  o.echoLog = false;
  auto ctx = std::make_unique<Context>(o);
  BootGame(*ctx, {});
  ctx->Instantiate("GameManagers");
  ctx->StepFrames(3);
  ContextScope s(*ctx);
  SetCurrentGameMode(GameMode::Sandbox);
  net::NetworkService::For(*ctx).session().SetOfflineMode(true);
  MultiplayerController* link = MultiplayerController::instance();
  link->selectedMapID = map;
  link->CreateRoom("bench", 10, std::string());
  ctx->StepFrames(10);
  return ctx;
}

// range(0): creatures wandering; range(1): creatures hunting; range(2) 1:
// their behaviour switched off (the bodies alone, resting on the ground);
// range(3) 1: what grid searches learn about the ground is forgotten every
// frame, so each search probes every cell (the frame without the cache).
// With none of either, the floor: the same map and match, empty of life.
void BM_CreatureFrame(benchmark::State& state) {
  const int wanderers = static_cast<int>(state.range(0)), hunters = static_cast<int>(state.range(1));
  auto ctx = BootSandbox(MapID::Plains);
  ContextScope s(*ctx);
  if (!GameController::instance(*ctx)) {
    state.SkipWithError("no match");
    return;
  }
  // The map's own creatures go, so both sides of the ratio start empty.
  if (GameObject* own = ctx->Find("Creatures")) ctx->DestroyImmediate(own);
  const char* kinds[] = {"WanderPig", "WanderChick", "WanderGoat", "WanderDog"};
  for (int i = 0; i < wanderers + hunters; ++i) {
    const bool hunter = i >= wanderers;
    const vec3 at(-40.0f + static_cast<float>(i % 10) * 8.0f, 0.0f, -40.0f + static_cast<float>(i / 10) * 12.0f);
    GameObject* g = ctx->Instantiate(hunter ? "WanderDogAngry" : kinds[i % 4], at);
    auto* n = g->GetComponent<SimpleWanderNpcRigidbody>();
    n->preferredRespawnX = at.x, n->preferredRespawnY = 1.0f, n->preferredRespawnZ = at.z;
    if (hunter) {
      // They chase and bite for ever; nobody dies, so the load stays the same.
      n->meleeDamage = 0.0f;
      n->aggressiveAcquireRadius = 200.0f;
      n->aggressiveChaseRadius = 300.0f;
    }
    if (state.range(2)) n->SetEnabled(false);
  }
  ctx->StepFrames(30);
  const bool forget = state.range(3) != 0;
  for (auto _ : state) {
    if (forget) NpcRaycastPathfinder::ForgetGround();
    ctx->Step(kDt);
  }
  int searches = 0, alive = 0;
  for (SimpleWanderNpcRigidbody* n : ctx->FindObjectsOfType<SimpleWanderNpcRigidbody>()) {
    searches += n->steering.pathSearches;
    alive += n->isDead ? 0 : 1;
  }
  benchmark::DoNotOptimize(searches);
  state.counters["creatures"] = alive;
  state.counters["searches"] = searches;
}
BENCHMARK(BM_CreatureFrame)
    ->ArgNames({"wander", "hunt", "still", "forget"})
    ->Args({0, 0, 0, 0})
    ->Args({50, 10, 1, 0})
    ->Args({50, 10, 0, 0})
    ->Args({50, 10, 0, 1})
    ->Iterations(10000)
    ->Unit(benchmark::kMicrosecond);

// A yard with a wall across the way and a pen of crates: a 21 x 21 grid.
struct SearchYard {
  Context ctx;
  SearchYard() {
    RegisterAllTypes();
    ContextScope s(ctx);
    Box({0, -0.5f, 0}, {120, 1, 120});
    Box({0, 1.5f, 0}, {16, 3, 1.25f});
    for (int i = 0; i < 8; ++i) Box({-9.0f + i * 2.5f, 1, 6}, {1.2f, 2, 1.2f});
    ctx.StepFrames(1);
  }
  void Box(const vec3& c, const vec3& size) {
    GameObject* g = ctx.CreateObject("Box");
    g->transform().SetPosition(c);
    g->AddComponent<BoxCollider>()->size = size;
  }
};

void BM_GridSearchWorstCase(benchmark::State& state) {
  SearchYard y;
  ContextScope s(y.ctx);
  std::vector<vec3> route;
  route.reserve(NpcRaycastPathfinder::ScratchCells);
  bool found = false;
  for (auto _ : state) {
    found = NpcRaycastPathfinder::TryFindPath({0, 0, -9}, {0.5f, 0, 10}, 1.25f, 12, 0.31f, 1.1f, 1.4f, 3.5f, 1.6f,
                                              layermask::DefaultRaycastLayers, &route, nullptr);
    benchmark::DoNotOptimize(route.data());
  }
  state.counters["side"] = NpcRaycastPathfinder::LastStats().side;
  state.counters["rays"] = NpcRaycastPathfinder::LastStats().groundRays;
  state.counters["found"] = found;
  state.counters["waypoints"] = static_cast<double>(route.size());
}
BENCHMARK(BM_GridSearchWorstCase)->Unit(benchmark::kMicrosecond);

// The same search with nothing learnt before it: every cell probed.
void BM_GridSearchWorstCaseCold(benchmark::State& state) {
  SearchYard y;
  ContextScope s(y.ctx);
  std::vector<vec3> route;
  route.reserve(NpcRaycastPathfinder::ScratchCells);
  bool found = false;
  for (auto _ : state) {
    NpcRaycastPathfinder::ForgetGround();
    found = NpcRaycastPathfinder::TryFindPath({0, 0, -9}, {0.5f, 0, 10}, 1.25f, 12, 0.31f, 1.1f, 1.4f, 3.5f, 1.6f,
                                              layermask::DefaultRaycastLayers, &route, nullptr);
    benchmark::DoNotOptimize(route.data());
  }
  state.counters["rays"] = NpcRaycastPathfinder::LastStats().groundRays;
  state.counters["boxCells"] = NpcRaycastPathfinder::LastStats().boxCells;
  state.counters["found"] = found;
}
BENCHMARK(BM_GridSearchWorstCaseCold)->Unit(benchmark::kMicrosecond);

// Cold, and every point asked of the physics world rather than worked out
// from the yard's boxes.
void BM_GridSearchWorstCaseColdPhysics(benchmark::State& state) {
  SearchYard y;
  ContextScope s(y.ctx);
  std::vector<vec3> route;
  route.reserve(NpcRaycastPathfinder::ScratchCells);
  NpcRaycastPathfinder::SetBoxShortcut(false);
  bool found = false;
  for (auto _ : state) {
    NpcRaycastPathfinder::ForgetGround();
    found = NpcRaycastPathfinder::TryFindPath({0, 0, -9}, {0.5f, 0, 10}, 1.25f, 12, 0.31f, 1.1f, 1.4f, 3.5f, 1.6f,
                                              layermask::DefaultRaycastLayers, &route, nullptr);
    benchmark::DoNotOptimize(route.data());
  }
  NpcRaycastPathfinder::SetBoxShortcut(true);
  state.counters["rays"] = NpcRaycastPathfinder::LastStats().groundRays;
  state.counters["found"] = found;
}
BENCHMARK(BM_GridSearchWorstCaseColdPhysics)->Unit(benchmark::kMicrosecond);

// Forgetting alone, to take out of the cold figure.
void BM_GridSearchForget(benchmark::State& state) {
  SearchYard y;
  ContextScope s(y.ctx);
  NpcRaycastPathfinder::ScratchOf();
  for (auto _ : state) {
    NpcRaycastPathfinder::ForgetGround();
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_GridSearchForget)->Unit(benchmark::kMicrosecond);

// The floor of a search: its 441 ground rays and nothing else.
void BM_GridSearchFloorRays(benchmark::State& state) {
  SearchYard y;
  ContextScope s(y.ctx);
  PhysicsWorld& physics = PhysicsWorld::Of(y.ctx);
  for (auto _ : state) {
    int hits = 0;
    for (int z = 0; z < 21; ++z)
      for (int x = 0; x < 21; ++x) {
        RaycastHit h;
        hits += physics.Raycast({-12.5f + x * 1.25f, 1.4f, -13.0f + z * 1.25f}, {0, -1, 0}, h, 4.9f,
                                layermask::Everything, QueryTriggers::Ignore);
      }
    benchmark::DoNotOptimize(hits);
  }
}
BENCHMARK(BM_GridSearchFloorRays)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return roost::bench::RunWithRatios(
      argc, argv,
      {{"BM_CreatureFrame/", "BM_CreatureFrame/wander:0/hunt:0/still:0/forget:0/iterations:10000"},
       {"BM_GridSearchWorstCase", "BM_GridSearchFloorRays"}});
}
