// Frame time of a 1280 x 720 test scene: 500 lit, shadow-casting meshes and
// one canvas of 200 interface elements, against the same frames with drawing
// skipped and with the scene alone.
// Needs a display; on a machine without one:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/bench_render

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <benchmark/benchmark.h>
#include <imgui.h>

#include "platform/engine/context.h"
#include "platform/render/camera.h"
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

}  // namespace

int main(int argc, char** argv) {
  Bench bench;
  if (!bench.Open()) {
    std::printf("bench_render: no display (run it under xvfb-run); skipped\n");
    return 0;
  }
  g_bench = &bench;
  // ROOST_BENCH_SHOT=file.png: a picture of the measured frame, to see what
  // is being measured.
  if (const char* shot = std::getenv("ROOST_BENCH_SHOT")) {
    bench.SetDrawing(true, true);
    bench.window->RunFrame(1.0f / 60);
    bench.window->RequestScreenshot(shot);
    bench.window->RunFrame(1.0f / 60);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench.window->SetUiDrawer(nullptr);
  return 0;
}
