// Frame time of a 1280 x 720 test scene: 500 lit, shadow-casting meshes and
// one canvas of 200 interface elements, against the same frames with drawing
// skipped and with the scene alone. Then, each in its own game: 10,000 cubes
// of 6 colours drawn instanced against one call per cube; 500 meshes lit by
// 16 point lights against none; and each screen effect alone against none.
// Needs a display; on a machine without one:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/bench_render

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "../floor_ratio.h"
#include "platform/engine/context.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_system.h"

using namespace roost;

namespace {

struct Bench {
  std::unique_ptr<Context> ctx;
  std::unique_ptr<Window> window;
  UiSystem* ui = nullptr;
  bool drawUi = true;

  bool Open() {
    ContextOptions o;
    o.headless = false;
    ctx = std::make_unique<Context>(o);
    WindowOptions w;
    w.width = 1280;
    w.height = 720;
    w.vsync = false;
    w.resizable = false;
    window = Window::Create(*ctx, w);
    if (!window) return false;
    BuildScene();
    BuildUi();
    return true;
  }

  void BuildScene() {
    GameObject* cam = ctx->CreateObject("Main Camera");
    cam->tag = tag::MainCamera;
    cam->transform().SetPosition({0, 14, -30});
    cam->transform().LookAt(vec3(0, 0, 8));
    cam->AddComponent<Camera>()->farClipPlane = 300;
    GameObject* sun = ctx->CreateObject("Sun");
    sun->transform().SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->shadows = true;
    GameObject* ground = ctx->CreateObject("Ground");
    ground->transform().SetLocalScale(vec3(8, 1, 8));
    ground->AddComponent<MeshRenderer>()->mesh = "Plane";
    const char* shapes[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Cone"};
    for (int i = 0; i < 500; ++i) {
      GameObject* g = ctx->CreateObject("Prop");
      g->transform().SetPosition({(i % 25 - 12) * 2.0f, 0.6f, (i / 25) * 2.0f - 6});
      g->transform().SetEulerAngles({0, i * 17.0f, 0});
      MeshRenderer* mr = g->AddComponent<MeshRenderer>();
      mr->mesh = shapes[i % 5];
      mr->color = Color(0.3f + (i % 7) * 0.1f, 0.3f + (i % 5) * 0.12f, 0.3f + (i % 3) * 0.2f, 1);
      mr->outline = (i % 4) == 0;
    }
  }

  // One canvas of 200 toolkit elements, laid out by a grid: 100 panels,
  // each with a label, the way a menu or a score board is built.
  void BuildUi() {
    ui = &ctx->Get<UiSystem>();
    GameObject* canvas = ui::CreateCanvas(*ctx, "Canvas", vec2(1280, 720));
    GameObject* grid = ui::CreateElement(*ctx, "Grid", canvas);
    grid->GetComponent<RectTransform>()->Stretch();
    GridLayoutGroup* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = vec2(118, 40);
    g->spacing = vec2(8, 30);
    g->paddingLeft = g->paddingTop = 10;
    for (int i = 0; i < 100; ++i) {
      GameObject* panel = ui::CreateElement(*ctx, "Panel" + std::to_string(i), grid);
      panel->AddComponent<Image>()->color = Color(0.08f, 0.08f, 0.12f, 0.63f);
      GameObject* label = ui::CreateElement(*ctx, "Label", panel);
      label->GetComponent<RectTransform>()->Stretch();
      Text* t = label->AddComponent<Text>();
      t->text = i % 10 == 0 ? "<b>Игрок</b> 00:00" : "Label <color=#FFCC00>00:00</color>";
      t->fontSize = 16;
      t->color = Color(1, 1, 1, 1);
      t->alignment = TextAnchor::MiddleCenter;
    }
    window->SetUiDrawer([this](Renderer& r) {
      if (!drawUi) return;
      ImGuiContext* prev = ImGui::GetCurrentContext();
      ImGui::SetCurrentContext(ui->imguiContext());
      r.DrawUi(ui->drawData());
      ImGui::SetCurrentContext(prev);
    });
  }

  void SetDrawing(bool scene, bool canvas) {
    RenderSystem::For(*ctx).SetDrawEnabled(scene);
    ui->SetDrawing(canvas);
    drawUi = canvas;
  }
};

Bench* g_bench = nullptr;

// 0: drawing skipped (the game and the interface layout still run);
// 1: the scene and the canvas; 2: the scene alone.
void BM_Frame(benchmark::State& state) {
  const int mode = static_cast<int>(state.range(0));
  g_bench->SetDrawing(mode != 0, mode == 1);
  for (int i = 0; i < 3; ++i) g_bench->window->RunFrame(1.0f / 60);  // warm caches
  for (auto _ : state) g_bench->window->RunFrame(1.0f / 60);
  const RenderStats& s = g_bench->window->renderer().stats();
  state.counters["meshes"] = mode ? s.meshes : 0;
  state.counters["triangles"] = mode ? s.triangles : 0;
  state.counters["ui_elements"] = static_cast<double>(g_bench->ui->elements().size());
  state.SetLabel(mode == 0 ? "drawing skipped" : mode == 1 ? "500 meshes + canvas" : "500 meshes, no canvas");
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(2)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// A game of its own for one scene, opened on first use.
struct SceneBench {
  std::unique_ptr<Context> ctx;
  std::unique_ptr<Window> window;

  bool Open(void (*build)(Context&)) {
    if (window) return true;
    ContextOptions o;
    o.headless = false;
    o.echoLog = false;
    ctx = std::make_unique<Context>(o);
    WindowOptions w;
    w.width = 1280;
    w.height = 720;
    w.vsync = false;
    w.resizable = false;
    window = Window::Create(*ctx, w);
    if (!window) return false;
    build(*ctx);
    return true;
  }
  void Close() {
    window.reset();
    ctx.reset();
  }
  GlRenderer& gl() { return static_cast<GlRenderer&>(window->renderer()); }
  void Measure(benchmark::State& state) {
    for (int i = 0; i < 3; ++i) window->RunFrame(1.0f / 60);  // uploads and caches
    for (auto _ : state) window->RunFrame(1.0f / 60);
    const RenderStats& s = window->renderer().stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["meshes"] = s.meshes;
    state.counters["triangles"] = s.triangles;
    state.counters["post_passes"] = s.postPasses;
  }
};

void AddCameraAndSun(Context& ctx, vec3 at, vec3 target, vec3 sunAngles = {35, 200, 0}) {
  GameObject* cam = ctx.CreateObject("Main Camera");
  cam->tag = tag::MainCamera;
  cam->transform().SetPosition(at);
  cam->transform().LookAt(target);
  Camera* c = cam->AddComponent<Camera>();
  c->farClipPlane = 400;
  c->backgroundColor = Color(0.45f, 0.65f, 0.95f, 1);
  GameObject* sun = ctx.CreateObject("Sun");
  sun->transform().SetEulerAngles(sunAngles);
  sun->AddComponent<Light>()->shadows = true;
}

// Six colours spread so that neighbours mostly differ, as a built map's do.
const Color kBlockColours[6] = {{0.9f, 0.3f, 0.2f, 1}, {0.3f, 0.8f, 0.3f, 1}, {0.3f, 0.4f, 0.9f, 1},
                                {0.9f, 0.8f, 0.3f, 1}, {0.8f, 0.3f, 0.8f, 1}, {0.3f, 0.8f, 0.8f, 1}};

std::vector<MeshRenderer*> g_cubeRenderers;
MeshRenderer* g_mover = nullptr;

// 100 x 100 cubes of 6 colours on a block floor, all in view and in the
// sun's shadow window.
void BuildCubes(Context& ctx) {
  AddCameraAndSun(ctx, {0, 60, -70}, vec3(0, 0, 5));
  // The sun's shadow window over the whole field: at the default distance
  // it hangs in the air ahead of this high camera and no cube casts or
  // receives a shadow, which is not what a map looks like.
  RenderSystem::For(ctx).settings().shadowDistance = 200;
  for (int i = 0; i < 10000; ++i) {
    GameObject* g = ctx.CreateObject("Block");
    g->transform().SetPosition({(i % 100 - 50) * 1.0f, 0.5f * ((i * 7) % 3), (i / 100 - 50) * 1.0f});
    MeshRenderer* mr = g->AddComponent<MeshRenderer>();
    mr->color = kBlockColours[(i * 31 / 7) % 6];
    g_cubeRenderers.push_back(mr);
  }
  // One dynamic caster in the shadow window (a player walking by), hidden
  // unless a case asks for it.
  GameObject* m = ctx.CreateObject("Mover");
  m->transform().SetPosition({0, 30, -40});
  g_mover = m->AddComponent<MeshRenderer>();
  g_mover->SetVisible(false);
}

SceneBench* g_cubes = nullptr;

// 1: instanced batches; 0: one call per cube; 2: drawing skipped (what the
// rest of the frame costs); 3: the camera sees nothing (clearing and showing
// the picture: the floor under the drawing cases); 4: the cubes marked
// static, merged into chunks whose shadow depth is kept; 5: merged, with
// the shadow depth drawn again every frame; 6: merged, and one dynamic
// caster in the shadow window (so every caster is drawn again); 7: merged,
// with the faces looking away from the camera sent too; 8: merged, with the
// wide (16-tap) shadow filter; 9: merged, with the hard (1-tap) one.
void BM_Cubes(benchmark::State& state) {
  g_bench->SetDrawing(false, false);
  if (!g_cubes->Open(BuildCubes)) return state.SkipWithError("no display");
  const int mode = static_cast<int>(state.range(0));
  const bool merged = mode >= 4;
  g_cubes->gl().SetFacingRuns(mode != 7);
  g_cubes->gl().SetShadowFilter(mode == 8 ? ShadowFilter::Wide : mode == 9 ? ShadowFilter::Hard : ShadowFilter::Soft);
  g_mover->SetVisible(mode == 6);
  for (MeshRenderer* mr : g_cubeRenderers) mr->isStatic = merged;
  g_cubes->gl().SetInstancing(mode != 0);
  g_cubes->gl().SetShadowCache(mode != 5);
  RenderSystem::For(*g_cubes->ctx).SetDrawEnabled(mode != 2);
  Camera::main(*g_cubes->ctx)->cullingMask = mode == 3 ? 0 : -1;
  g_cubes->Measure(state);
  state.counters["merged_chunks"] = g_cubes->window->renderer().stats().mergedChunks;
  state.counters["shadow_calls"] = g_cubes->window->renderer().stats().shadowDrawCalls;
  state.SetLabel(mode == 1   ? "10,000 cubes, instanced"
                 : mode == 0 ? "10,000 cubes, one by one"
                 : mode == 2 ? "drawing skipped"
                 : mode == 3 ? "nothing in view"
                 : mode == 4 ? "10,000 cubes, merged"
                 : mode == 5 ? "10,000 cubes, merged, shadows drawn each frame"
                 : mode == 6 ? "10,000 cubes, merged, one dynamic caster"
                 : mode == 7 ? "10,000 cubes, merged, every face sent"
                 : mode == 8 ? "10,000 cubes, merged, wide shadow filter"
                             : "10,000 cubes, merged, hard shadow filter");
}
BENCHMARK(BM_Cubes)
    ->Arg(0)
    ->Arg(1)
    ->Arg(4)
    ->Arg(5)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Arg(9)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

// A floor of 100 x 100 touching blocks of 6 colours, as the block editor
// builds one, all static and in view: 1 leaves out the faces blocks share,
// 0 keeps them.
SceneBench* g_blocks = nullptr;
void BuildBlockFloor(Context& ctx) {
  AddCameraAndSun(ctx, {0, 60, -70}, vec3(0, 0, 5));
  RenderSystem::For(ctx).settings().shadowDistance = 200;
  for (int i = 0; i < 10000; ++i) {
    GameObject* g = ctx.CreateObject("Block");
    g->transform().SetPosition({(i % 100 - 50) * 1.0f, 0.5f, (i / 100 - 50) * 1.0f});
    MeshRenderer* mr = g->AddComponent<MeshRenderer>();
    mr->color = kBlockColours[(i * 31 / 7) % 6];
    mr->isStatic = true;
  }
}

void BM_Blocks(benchmark::State& state) {
  g_bench->SetDrawing(false, false);
  if (!g_blocks->Open(BuildBlockFloor)) return state.SkipWithError("no display");
  RenderSystem::For(*g_blocks->ctx).statics().SetHideCoveredFaces(state.range(0) == 1);
  g_blocks->Measure(state);
  state.counters["hidden_faces"] = RenderSystem::For(*g_blocks->ctx).statics().hiddenFaces();
  state.SetLabel(state.range(0) ? "10,000 touching blocks, shared faces left out"
                                : "10,000 touching blocks, every face");
}
BENCHMARK(BM_Blocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// 500 meshes of 5 shapes; the argument is the number of point lights among them.
int g_lightCount = 0;
bool g_sunInView = false;
void BuildLit(Context& ctx) {
  if (g_sunInView)
    AddCameraAndSun(ctx, {0, 5, -30}, vec3(0, 3, 8), {10, 190, 0});
  else
    AddCameraAndSun(ctx, {0, 14, -30}, vec3(0, 0, 8));
  GameObject* ground = ctx.CreateObject("Ground");
  ground->transform().SetLocalScale(vec3(8, 1, 8));
  ground->AddComponent<MeshRenderer>()->mesh = "Plane";
  const char* shapes[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Cone"};
  for (int i = 0; i < 500; ++i) {
    GameObject* g = ctx.CreateObject("Prop");
    g->transform().SetPosition({(i % 25 - 12) * 2.0f, 0.6f, (i / 25) * 2.0f - 6});
    MeshRenderer* mr = g->AddComponent<MeshRenderer>();
    mr->mesh = shapes[i % 5];
    mr->color = Color(0.3f + (i % 7) * 0.1f, 0.3f + (i % 5) * 0.12f, 0.3f + (i % 3) * 0.2f, 1);
  }
  for (int i = 0; i < g_lightCount; ++i) {
    GameObject* l = ctx.CreateObject("Lamp");
    l->transform().SetPosition({(i % 4 - 1.5f) * 12.0f, 2.0f, (i / 4) * 10.0f - 4});
    Light* light = l->AddComponent<Light>();
    light->lightType = LightType::Point;
    light->color = Color(1.0f, 0.5f + (i % 3) * 0.2f, 0.3f, 1);
    light->intensity = 1.5f;
    light->range = 8;
  }
}

void BM_Lights(benchmark::State& state) {
  g_bench->SetDrawing(false, false);
  SceneBench scene;
  g_lightCount = static_cast<int>(state.range(0));
  if (!scene.Open(BuildLit)) return state.SkipWithError("no display");
  scene.Measure(state);
  state.SetLabel(std::to_string(state.range(0)) + " point lights on 500 meshes");
}
BENCHMARK(BM_Lights)->Arg(0)->Arg(16)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The 500-mesh scene at 1280 x 720 with one screen effect (PostPass bit; 0:
// none), looking towards the sun.
SceneBench* g_post = nullptr;
void BM_PostPass(benchmark::State& state) {
  g_bench->SetDrawing(false, false);
  g_lightCount = 0;
  g_sunInView = true;
  if (!g_post->Open(BuildLit)) return state.SkipWithError("no display");
  PostEffects& e = RenderSystem::For(*g_post->ctx).effects();
  const uint32_t pass = static_cast<uint32_t>(state.range(0));
  e.enabled = pass != 0;
  e.ambientOcclusion = pass & kPostAmbientOcclusion;
  e.bloom = pass & kPostBloom;
  e.sunShafts = pass & kPostSunShafts;
  g_post->Measure(state);
  state.SetLabel(pass == 0   ? "no effects"
                 : pass == 1 ? "ambient occlusion"
                 : pass == 2 ? "bloom and grade"
                             : "sun shafts");
}
BENCHMARK(BM_PostPass)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  Bench bench;
  if (!bench.Open()) {
    std::printf("bench_render: no display (run it under xvfb-run); skipped\n");
    return 0;
  }
  g_bench = &bench;
  SceneBench cubes, post, blocks;
  g_cubes = &cubes;
  g_blocks = &blocks;
  g_post = &post;
  // ROOST_BENCH_SHOT=file.png: a picture of the measured frame, to see what
  // is being measured.
  if (const char* shot = std::getenv("ROOST_BENCH_SHOT")) {
    bench.SetDrawing(true, true);
    bench.window->RunFrame(1.0f / 60);
    bench.window->RequestScreenshot(shot);
    bench.window->RunFrame(1.0f / 60);
  }
  const int rc = roost::bench::RunWithRatios(argc, argv,
                                             {{"BM_Cubes/1", "BM_Cubes/0/min_time:1.000"},
                                              {"BM_Cubes/4", "BM_Cubes/0/min_time:1.000"},
                                              {"BM_Cubes/5", "BM_Cubes/0/min_time:1.000"},
                                              {"BM_Cubes/6", "BM_Cubes/0/min_time:1.000"},
                                              {"BM_Cubes/7", "BM_Cubes/4/min_time:1.000"},
                                              {"BM_Cubes/8", "BM_Cubes/4/min_time:1.000"},
                                              {"BM_Cubes/9", "BM_Cubes/4/min_time:1.000"},
                                              {"BM_Blocks/1", "BM_Blocks/0/min_time:1.000"},
                                              {"BM_Lights/16", "BM_Lights/0/min_time:1.000"},
                                              {"BM_PostPass/", "BM_PostPass/0/min_time:1.000"}});
  cubes.Close();
  blocks.Close();
  post.Close();
  bench.window->SetUiDrawer(nullptr);
  return rc;
}
