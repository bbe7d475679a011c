// Frame time of a 1280 x 720 test scene: 500 lit, shadow-casting meshes and
// an interface of 200 elements, against the same frames with drawing skipped.
// Needs a display; on a machine without one:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/bench_render

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <imgui.h>

#include "platform/engine/context.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

using namespace roost;

namespace {

struct Bench {
  std::unique_ptr<Context> ctx;
  std::unique_ptr<Window> window;
  ImGuiContext* ui = nullptr;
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

  void BuildUi() {
    ui = ImGui::CreateContext();
    ImGui::SetCurrentContext(ui);
    unsigned char* px;
    int w, h;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    window->SetUiDrawer([this](Renderer& r) {
      if (!drawUi) return;
      ImGui::SetCurrentContext(ui);
      ImGuiIO& io = ImGui::GetIO();
      io.DisplaySize = ImVec2(1280, 720);
      io.DeltaTime = 1.0f / 60;
      ImGui::NewFrame();
      // 200 elements as a canvas draws them: 100 panels with 100 labels.
      ImDrawList* dl = ImGui::GetForegroundDrawList();
      for (int i = 0; i < 100; ++i) {
        float x = 10.0f + (i % 10) * 126.0f, y = 10.0f + (i / 10) * 70.0f;
        dl->AddRectFilled(ImVec2(x, y), ImVec2(x + 118, y + 40), IM_COL32(20, 20, 30, 160), 6.0f);
        dl->AddText(ImVec2(x + 8, y + 12), IM_COL32(255, 255, 255, 255), "Label 00:00");
      }
      ImGui::Render();
      r.DrawUi(ImGui::GetDrawData());
    });
  }
};

Bench* g_bench = nullptr;

void BM_Frame(benchmark::State& state) {
  const bool draw = state.range(0) != 0;
  RenderSystem::For(*g_bench->ctx).SetDrawEnabled(draw);
  g_bench->drawUi = draw;
  for (int i = 0; i < 3; ++i) g_bench->window->RunFrame(1.0f / 60);  // warm caches
  for (auto _ : state) g_bench->window->RunFrame(1.0f / 60);
  const RenderStats& s = g_bench->window->renderer().stats();
  state.counters["meshes"] = draw ? s.meshes : 0;
  state.counters["triangles"] = draw ? s.triangles : 0;
  state.SetLabel(draw ? "drawn" : "drawing skipped");
}
BENCHMARK(BM_Frame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  Bench bench;
  if (!bench.Open()) {
    std::printf("bench_render: no display (run it under xvfb-run); skipped\n");
    return 0;
  }
  g_bench = &bench;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  bench.window->SetUiDrawer(nullptr);
  ImGui::DestroyContext(bench.ui);
  return 0;
}
