// A custom map of 10,000 blocks in the map editor: the frame with drawing
// skipped (headless) and, with a display, drawn at 1280 x 720, each against
// the empty editor in the same run; and the map's save and load.
//   build/bin/bench_blocks                                   (headless cases)
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/bench_blocks   (all)

#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "boot/game_boot.h"
#include "editor/custom_map.h"
#include "editor/map_editor_controller.h"
#include "editor/map_editor_scene_loader.h"
#include "floor_ratio.h"
#include "platform/engine/context.h"
#include "platform/net/network_service.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/store/preference_store.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"

using namespace roost;

namespace {

constexpr int kBlocks = 10000;

// A 100 x 100 field of cubes in a few layers and all six colours, the way a
// large hand-built map looks.
std::vector<CustomMapBlockData> BigMap() {
  std::vector<CustomMapBlockData> out;
  out.reserve(kBlocks);
  for (int i = 0; i < kBlocks; ++i) {
    CustomMapBlockData b;
    b.px = static_cast<float>(i % 50 - 25);
    b.pz = static_cast<float>((i / 50) % 50 - 25);
    b.py = static_cast<float>(i / 2500);
    b.ry = static_cast<float>((i * 15) % 360);
    b.sy = 1.0f + 0.25f * static_cast<float>(i % 3);
    b.colorIndex = i % 6;
    out.push_back(b);
  }
  return out;
}

struct Editor {
  std::unique_ptr<Context> ctx;
  std::unique_ptr<Window> window;
  MapEditorController* ed = nullptr;

  bool Open(bool windowed, int blocks) {
    ContextOptions o;
    o.headless = !windowed;
    o.echoLog = false;
    ctx = std::make_unique<Context>(o);
    if (windowed) {
      window = Window::Create(*ctx, {.width = 1280, .height = 720, .vsync = false, .resizable = false});
      if (!window) return false;
      DrawUiInWindow(*window, ctx->Get<UiSystem>());
    }
    BootGame(*ctx, {});
    net::NetworkService::For(*ctx).session().SetOfflineMode(true);
    {
      ContextScope s(*ctx);
      MapEditorSceneLoader::OpenEditor(*ctx, std::nullopt);
    }
    Frame(3);
    ContextScope s(*ctx);
    ed = MapEditorController::instance(*ctx);
    if (!ed) return false;
    std::vector<CustomMapBlockData> map = BigMap();
    map.resize(static_cast<size_t>(blocks));
    ed->LoadBlocks(map);
    Frame(3);
    return true;
  }
  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      if (window)
        window->RunFrame(1.0f / 60);
      else
        ctx->Step(1.0f / 60);
    }
  }
  ~Editor() {
    if (window) window->SetUiDrawer(nullptr);
    window.reset();
    ctx.reset();
  }
};

void EditorFrames(benchmark::State& state, bool windowed, int blocks) {
  Editor e;
  if (!e.Open(windowed, blocks)) {
    state.SkipWithError(windowed ? "no display" : "no editor");
    return;
  }
  for (auto _ : state) e.Frame();
  state.counters["blocks"] = static_cast<double>(e.ed->CollectBlocks().size());
  if (e.window) {
    // Mesh draws of the last frame (every camera pass, shadows not counted),
    // the chunks among them, and every call with the shadow pass.
    const RenderStats& st = e.window->renderer().stats();
    state.counters["draws"] = st.meshes;
    state.counters["chunks_drawn"] = st.mergedChunks;
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["shadow_calls"] = st.shadowDrawCalls;
    state.counters["triangles"] = e.window->renderer().stats().triangles;
  }
}

void BM_FrameSkipDrawFloorEmpty(benchmark::State& s) { EditorFrames(s, false, 0); }
void BM_FrameSkipDraw10000(benchmark::State& s) { EditorFrames(s, false, kBlocks); }
void BM_FrameDrawnFloorEmpty(benchmark::State& s) { EditorFrames(s, true, 0); }
void BM_FrameDrawn10000(benchmark::State& s) { EditorFrames(s, true, kBlocks); }
BENCHMARK(BM_FrameSkipDrawFloorEmpty)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameSkipDraw10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDrawnFloorEmpty)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FrameDrawn10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Saving: the document built and stored (in memory: the disk is another
// measurement, the store's own).
void BM_Save10000(benchmark::State& state) {
  PreferenceStore store;
  store.OpenInMemory();
  const std::vector<CustomMapBlockData> map = BigMap();
  size_t bytes = 0;
  for (auto _ : state) {
    CustomMapSaveResult r = CustomMapSaveManager::SaveMap(store, "Big", map);
    benchmark::DoNotOptimize(r.ok);
    bytes = store.GetString("custom_map_Big").size();
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_Save10000)->Unit(benchmark::kMillisecond);

void BM_Load10000(benchmark::State& state) {
  PreferenceStore store;
  store.OpenInMemory();
  CustomMapSaveManager::SaveMap(store, "Big", BigMap());
  size_t n = 0;
  for (auto _ : state) {
    CustomMapData m = CustomMapSaveManager::LoadMap(store, "Big");
    n = m.blocks.size();
    benchmark::DoNotOptimize(m.blocks.data());
  }
  if (n != kBlocks) state.SkipWithError("the map did not load whole");
}
BENCHMARK(BM_Load10000)->Unit(benchmark::kMillisecond);

// One edit in a 10,000-block map: a cube moved and the frame gathered, so
// the chunks it left and joined are merged again; against frames gathered
// with nothing changed (the check of every cube for changes).
void GatheredFrames(benchmark::State& state, bool edit) {
  Editor e;
  if (!e.Open(false, kBlocks)) {
    state.SkipWithError("no editor");
    return;
  }
  ContextScope s(*e.ctx);
  RenderSystem& rs = RenderSystem::For(*e.ctx);
  Transform* cube = e.ed->blocksRoot->GetChild(kBlocks / 2);
  const vec3 home = cube->position();
  // The first gathered frame bakes the ambient term and merges every chunk.
  e.Frame();
  rs.frame();
  int n = 0;
  for (auto _ : state) {
    if (edit) cube->SetPosition(home + vec3(0.0f, (++n & 1) ? 20.0f : 0.0f, 0.0f));
    e.Frame();
    benchmark::DoNotOptimize(rs.frame().items.data());
  }
  state.counters["rebuilt_chunks"] = rs.statics().rebuiltLastUpdate();
  state.counters["chunks"] = rs.statics().chunkCount();
  state.counters["cubes"] = rs.statics().memberCount();
}
// The first gathered frame of a freshly built 10,000-block map (the custom
// map scene's first frame): the ambient term baked and every chunk merged.
void BM_FirstGather10000(benchmark::State& state) {
  Editor e;
  if (!e.Open(false, kBlocks)) {
    state.SkipWithError("no editor");
    return;
  }
  ContextScope s(*e.ctx);
  RenderSystem& rs = RenderSystem::For(*e.ctx);
  for (auto _ : state) {
    rs.RequestAmbientBake();
    e.Frame();
    benchmark::DoNotOptimize(rs.frame().items.data());
  }
  state.counters["rebuilt_chunks"] = rs.statics().rebuiltLastUpdate();
}
BENCHMARK(BM_FirstGather10000)->Unit(benchmark::kMillisecond);

void BM_GatherQuiet10000(benchmark::State& s) { GatheredFrames(s, false); }
void BM_GatherAfterEdit10000(benchmark::State& s) { GatheredFrames(s, true); }
BENCHMARK(BM_GatherQuiet10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GatherAfterEdit10000)->Unit(benchmark::kMillisecond);

// Loading into the editor: parse plus building the cubes and their colliders.
void BM_LoadIntoEditor10000(benchmark::State& state) {
  Editor e;
  if (!e.Open(false, 0)) {
    state.SkipWithError("no editor");
    return;
  }
  ContextScope s(*e.ctx);
  PreferenceStore& store = e.ctx->Get<PreferenceStore>();
  CustomMapSaveManager::SaveMap(store, "Big", BigMap());
  for (auto _ : state) {
    e.ed->LoadMapByName("Big");
    e.Frame();
  }
}
BENCHMARK(BM_LoadIntoEditor10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithRatios(argc, argv,
                              {{"BM_FrameSkipDraw", "BM_FrameSkipDrawFloorEmpty"},
                               {"BM_FrameDrawn", "BM_FrameDrawnFloorEmpty"},
                               {"BM_GatherAfterEdit", "BM_GatherQuiet10000"}});
}
