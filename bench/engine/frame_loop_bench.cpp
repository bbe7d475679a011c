// The cost of the frame loop itself: 10,000 objects with three components
// each, every component with an update and a late update doing a trivial
// amount of work, against the floor of the same number of indirect calls
// over a plain vector whose targets live in another translation unit.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "../floor_ratio.h"
#include "indirect_floor.h"
#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"

using namespace roost;

namespace {

constexpr int kObjects = 10000;
constexpr int kComponentsPerObject = 3;

class Counter : public Component {
  ROOST_COMPONENT(Counter)
 public:
  int value = 0;
  void Update() override { value += 1; }
  void LateUpdate() override { value ^= 3; }
};
ROOST_COMPONENT_IMPL(Counter)

void BM_FrameLoop(benchmark::State& state) {
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  for (int i = 0; i < kObjects; ++i) {
    GameObject* g = ctx.CreateObject("obj");
    for (int c = 0; c < kComponentsPerObject; ++c) g->AddComponent<Counter>();
  }
  ctx.Step(1.0f / 60);  // starts
  for (auto _ : state) ctx.Step(1.0f / 60);
  state.SetItemsProcessed(state.iterations() * kObjects * kComponentsPerObject * 2);
}
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

// The floor: every update, then every late update, each an indirect call
// the compiler cannot see through.
void BM_IndirectCallFloor(benchmark::State& state) {
  std::vector<std::unique_ptr<bench::FloorItem>> items = bench::MakeFloorItems(kObjects * kComponentsPerObject);
  for (auto _ : state) {
    for (auto& p : items) p->Update();
    for (auto& p : items) p->LateUpdate();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects * kComponentsPerObject * 2);
}
BENCHMARK(BM_IndirectCallFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::RunWithRatios(argc, argv, {{"BM_FrameLoop", "BM_IndirectCallFloor"}}); }
