// The interface toolkit and texts in the world, drawn for real: a canvas
// over the scene, and a label where the camera maps it and hidden behind a
// wall.

#include <filesystem>

#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/engine/context.h"
#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label_3d.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"

using namespace roost;

namespace {

// Brightest pixel in a square around a screen point (y up).
int Brightest(const Bitmap& img, vec2 at, int radius) {
  // The sum of the three channels runs from 0 to 765. Points off the picture are skipped, so a
  // square wholly outside it gives 0.
  int best = 0;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx) {
      int x = static_cast<int>(at.x) + dx, y = static_cast<int>(at.y) + dy;
      if (x < 0 || y < 0 || x >= img.width || y >= img.height) continue;
      // Bitmap rows count from the top while y counts from the bottom: in a picture 240 high, y 0
      // is row 239.
      const uint8_t* p = img.Pixel(x, img.height - 1 - y);
      best = std::max(best, p[0] + p[1] + p[2]);
    }
  return best;
}

// Opens a real window over a context with a black-backed main camera, and turns frames into
// bitmaps through a temporary PNG. If no window can be made, SetUp skips the test, so the test
// bodies use window and cam without checking them.
class UiWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ContextOptions o;
    o.headless = false;
    o.echoLog = false;
    ctx = std::make_unique<Context>(o);
    ctx->log().SetCapture(true);
    WindowOptions w;
    w.width = 320;
    w.height = 240;
    w.vsync = false;
    w.resizable = false;
    window = Window::Create(*ctx, w);
    // A skip returns from SetUp at once, but TearDown still runs, which is why it tests window for
    // null.
    if (!window) GTEST_SKIP() << "no display";
    UiSystem& ui = ctx->Get<UiSystem>();
    DrawUiInWindow(*window, ui);
    path = (std::filesystem::temp_directory_path() / ("roost_ui_gl_" + std::to_string(::getpid()) + ".png")).string();
    GameObject* c = ctx->CreateObject("Main Camera");
    c->tag = tag::MainCamera;
    cam = c->AddComponent<Camera>();
    cam->backgroundColor = Color(0, 0, 0, 1);
  }
  void TearDown() override {
    // The drawer was set up with a UiSystem that belongs to ctx, so it is detached first; the
    // window goes next and the context it was created on goes last.
    if (window) window->SetUiDrawer(nullptr);
    window.reset();
    ctx.reset();
    if (!getenv("ROOST_KEEP_SHOTS")) std::filesystem::remove(path);
  }
  Bitmap Shoot() {
    // The picture is taken by the frame that follows the request, so the order is request,
    // RunFrame, load. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    window->RequestScreenshot(path);
    window->RunFrame(1.0f / 60);
    Bitmap img;
    std::string error;
    EXPECT_TRUE(window->screenshotWritten());
    EXPECT_TRUE(LoadImageFile(path, img, error)) << error;
    return img;
  }

  std::unique_ptr<Context> ctx;
  std::unique_ptr<Window> window;
  Camera* cam = nullptr;
  std::string path;
};

}  // namespace

TEST_F(UiWindowTest, ACanvasPanelCoversItsScreenRect) {
  GameObject* canvas = ui::CreateCanvas(*ctx, "Canvas");
  GameObject* panel = ui::CreateElement(*ctx, "Panel", canvas);
  panel->GetComponent<RectTransform>()->Place({0, 0}, {100, 60}, {60, 40});  // bottom-left corner
  panel->AddComponent<Image>()->color = Color(1, 0.8f, 0, 1);
  window->RunFrame(1.0f / 60);
  Bitmap img = Shoot();
  ScreenRect r = panel->GetComponent<RectTransform>()->screenRect();
  vec2 centre = (r.min + r.max) * 0.5f;
  const uint8_t* in = img.Pixel(static_cast<int>(centre.x), img.height - 1 - static_cast<int>(centre.y));
  EXPECT_GT(in[0], 200) << centre.x << "," << centre.y;
  EXPECT_GT(in[1], 150);
  EXPECT_LT(in[2], 60);
  EXPECT_LT(Brightest(img, {250, 200}, 5), 30) << "outside the panel stays black";
}

TEST_F(UiWindowTest, AWorldLabelShowsAtItsScreenPointUnlessAWallHidesIt) {
  GameObject* g = ctx->CreateObject("Plate");
  g->transform().SetPosition({0.8f, 0.4f, 6});
  TextLabel3D* label = g->AddComponent<TextLabel3D>();
  label->text = "HHHH";
  label->characterSize = 0.6f;
  window->RunFrame(1.0f / 60);
  Bitmap img = Shoot();
  if (getenv("ROOST_KEEP_SHOTS")) std::filesystem::copy_file(path, path + ".label.png");
  vec2 at(cam->WorldToScreenPoint(g->transform().position()));
  EXPECT_GT(Brightest(img, at, 6), 600) << "white glyphs at " << at.x << "," << at.y;
  // The point opposite the label through the window's centre, such as (120, 90) for (200, 150). A
  // picture flipped on both axes would show its glyphs here.
  vec2 mirror(320 - at.x, 240 - at.y);
  EXPECT_LT(Brightest(img, mirror, 6), 30) << "nothing where the label is not";

  // A wall between the camera and the label hides it: the label is part of
  // the scene, not painted over it.
  GameObject* wall = ctx->CreateObject("Wall");
  wall->transform().SetPosition({0, 0, 3});
  wall->transform().SetLocalScale({6, 6, 0.2f});
  MeshRenderer* mr = wall->AddComponent<MeshRenderer>();
  mr->color = Color(0.2f, 0.2f, 0.2f, 1);
  // Unlit keeps lights out of the wall's brightness. Written unchanged, 0.2 is 51 a channel and
  // 153 in sum, under the limit of 200 below, while the visible glyphs had to pass 600.
  mr->unlit = true;
  Bitmap hidden = Shoot();
  EXPECT_LT(Brightest(hidden, at, 6), 200);
}
