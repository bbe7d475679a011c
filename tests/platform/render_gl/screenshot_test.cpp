/*
 * Runs a real window frame by frame and checks the picture files it writes. The fixture makes a
 * context and window for each test and a directory named after the process, and Shoot asks for a
 * screenshot, runs the one frame that fills it and loads the file back. The tests then compare
 * single pixels with where the camera or the interface should have put them. One test leaves the
 * timing to the window instead, and counts frames until it quits by itself.
 */
#include <filesystem>
#include <set>

#include <gtest/gtest.h>
#include <imgui.h>

#include "platform/engine/context.h"
#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

using namespace roost;

namespace {

struct Rgb {
  int r, g, b;
};

// Takes screen points as WorldToScreenPoint gives them. Row 235 of a 240-high picture, for
// example, is image row 240 - 1 - 235 = 4, close to the top edge.
Rgb At(const Bitmap& img, int screenX, int screenY) {
  // Screen points count from the bottom; image rows from the top.
  const uint8_t* p = img.Pixel(screenX, img.height - 1 - screenY);
  return {p[0], p[1], p[2]};
}

class WindowTest : public ::testing::Test {
 protected:
  // Each test starts from an empty context. Log capture is switched on before the window is made,
  // so that the reason for a failure can be quoted in the skip message.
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
    // GTEST_SKIP leaves SetUp here, so `dir` stays empty and the test body does not run, but
    // TearDown still does.
    if (!window) GTEST_SKIP() << "no display: " << (ctx->log().lines().empty() ? "" : ctx->log().lines().back().text);
    dir = std::filesystem::temp_directory_path() / ("roost_gl_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    window.reset();
    ctx.reset();
    // `dir` is empty when SetUp skipped, and then there is nothing to remove. With
    // ROOST_KEEP_SHOTS set the pictures stay where they were written.
    if (!dir.empty() && !getenv("ROOST_KEEP_SHOTS")) std::filesystem::remove_all(dir);
  }
  Bitmap Shoot(const char* name) {
    std::string path = (dir / name).string();
    window->RequestScreenshot(path);
    window->RunFrame(1.0f / 60);
    EXPECT_TRUE(window->screenshotWritten());
    Bitmap img;
    std::string error;
    EXPECT_TRUE(LoadImageFile(path, img, error)) << error;
    return img;
  }

  std::unique_ptr<Context> ctx;
  std::unique_ptr<Window> window;
  std::filesystem::path dir;
};

}  // namespace

TEST_F(WindowTest, ASceneShowsItsCubeWhereTheCameraMapsIt) {
  EXPECT_EQ(ctx->screen().width, 320);
  EXPECT_EQ(ctx->screen().height, 240);
  GameObject* camObj = ctx->CreateObject("Main Camera");
  camObj->tag = tag::MainCamera;
  camObj->transform().SetPosition({0, 3, -6});
  camObj->transform().LookAt(vec3(0.5f, 0.5f, 0));
  Camera* cam = camObj->AddComponent<Camera>();
  cam->backgroundColor = Color(0.1f, 0.1f, 0.4f, 1);

  GameObject* sun = ctx->CreateObject("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>()->shadows = true;

  GameObject* ground = ctx->CreateObject("Ground");
  ground->AddComponent<MeshRenderer>()->mesh = "Plane";
  ground->GetComponent<MeshRenderer>()->color = Color(0.3f, 0.8f, 0.3f, 1);

  GameObject* cube = ctx->CreateObject("Cube");
  cube->transform().SetPosition({1.5f, 0.5f, 0});
  // No mesh is named here, unlike for the ground and the ball, so the cube relies on the
  // renderer's default mesh.
  MeshRenderer* mr = cube->AddComponent<MeshRenderer>();
  mr->color = Color(0.9f, 0.1f, 0.1f, 1);
  mr->outline = true;

  GameObject* ball = ctx->CreateObject("Ball");
  ball->transform().SetPosition({-1.5f, 0.5f, 0});
  ball->AddComponent<MeshRenderer>()->mesh = "Sphere";
  ball->GetComponent<MeshRenderer>()->color = Color(0.2f, 0.3f, 0.95f, 1);
  ctx->CreateObject("Sparks")->AddComponent<ParticleSystem>()->startColor = Color(1, 0.9f, 0.2f, 1);

  window->RunFrame(1.0f / 60);
  Bitmap img = Shoot("scene.png");
  ASSERT_EQ(img.width, 320);
  ASSERT_EQ(img.height, 240);

  std::set<uint32_t> colours;
  for (int y = 0; y < img.height; y += 4)
    for (int x = 0; x < img.width; x += 4) {
      const uint8_t* p = img.Pixel(x, y);
      // Keeps the top 5 bits of each channel, so slight shading noise does not count as a new
      // colour. (255, 200, 0) becomes 31, 25, 0, which packs to 32544.
      colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
    }
  EXPECT_GT(colours.size(), 20u) << "the picture is blank or uniform";

  vec3 s = cam->WorldToScreenPoint(cube->transform().position());
  Rgb c = At(img, static_cast<int>(s.x), static_cast<int>(s.y));
  EXPECT_GT(c.r, 90) << "cube centre at " << s.x << "," << s.y;
  EXPECT_GT(c.r, 2 * c.g);
  EXPECT_GT(c.r, 2 * c.b);
  vec3 b = cam->WorldToScreenPoint(ball->transform().position());
  Rgb bc = At(img, static_cast<int>(b.x), static_cast<int>(b.y));
  EXPECT_GT(bc.b, 2 * bc.r) << "ball";
  // A point near the top edge, above the objects. The background's 0.1 and 0.4 are about 25 and
  // 102 out of 255, hence the limits of 50 for red and 80 for blue.
  Rgb sky = At(img, 160, 235);
  EXPECT_GT(sky.b, 80);
  EXPECT_LT(sky.r, 50);

  // Hiding the cube shows what is behind it.
  mr->SetVisible(false);
  Bitmap hidden = Shoot("hidden.png");
  // The camera has not moved, so the cube's old screen point still holds. The check below reverses
  // the earlier one that red is over twice the green.
  Rgb h = At(hidden, static_cast<int>(s.x), static_cast<int>(s.y));
  EXPECT_LT(h.r, 2 * h.g) << "cube still drawn";
}

TEST_F(WindowTest, TheInterfaceIsDrawnOverTheScene) {
  GameObject* camObj = ctx->CreateObject("Main Camera");
  camObj->AddComponent<Camera>()->backgroundColor = Color(0, 0, 0, 1);

  ImGuiContext* ui = ImGui::CreateContext();
  ImGui::SetCurrentContext(ui);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // the game keeps no interface layout file
  unsigned char* pixels;
  int w, h;
  // Called for its side effect: it builds the font atlas, which ImGui needs before NewFrame. The
  // pixels and the size are not used.
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  // The drawer captures `ui` and `io` by reference, so it must be removed before the context is
  // destroyed.
  window->SetUiDrawer([&](Renderer& r) {
    ImGui::SetCurrentContext(ui);
    io.DisplaySize = ImVec2(static_cast<float>(ctx->screen().width), static_cast<float>(ctx->screen().height));
    io.DeltaTime = 1.0f / 60;
    ImGui::NewFrame();
    // ImGui's y runs down from the top: this box covers screen rows 140..220
    // counted from the bottom.
    ImGui::GetForegroundDrawList()->AddRectFilled(ImVec2(20, 20), ImVec2(100, 100), IM_COL32(255, 200, 0, 255));
    ImGui::Render();
    r.DrawUi(ImGui::GetDrawData());
  });
  window->RunFrame(1.0f / 60);
  Bitmap img = Shoot("ui.png");
  // Screen row 180 is image row 59, inside the box's 20 to 100, and x = 60 is inside it as well.
  // The second point, at x = 200, is outside and must show the black background.
  Rgb in = At(img, 60, 180);
  EXPECT_GT(in.r, 200);
  EXPECT_GT(in.g, 150);
  EXPECT_LT(in.b, 60);
  Rgb out = At(img, 200, 60);
  EXPECT_LT(out.r + out.g + out.b, 30);
  // The order matters: first the drawer that uses the context goes, then the renderer's side is
  // told to forget it, and only then is it destroyed.
  window->SetUiDrawer(nullptr);
  ForgetUiContext(ui);  // whoever owns an interface context says when it goes
  ImGui::DestroyContext(ui);
}

TEST_F(WindowTest, ScreenshotAtWaitsForTheGameTimeThenQuits) {
  ctx->CreateObject("cam")->AddComponent<Camera>();
  std::string path = (dir / "late.png").string();
  window->ScreenshotAt(0.25, path);
  // Counts only the frames after which RunFrame returned true. Five steps of 0.05 make 0.25, and
  // the fifth returns false, which leaves 4. The limit of 100 ends the loop if the window never
  // quits.
  int frames = 0;
  while (window->RunFrame(0.05f) && frames < 100) ++frames;
  EXPECT_EQ(frames, 4) << "the fifth frame reaches 0.25 s and quits";
  EXPECT_TRUE(window->screenshotWritten());
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(ctx->quitRequested());
}
