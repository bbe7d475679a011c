// The block scenes on screen at 1280 x 720: the editor with a small
// coloured building, the same map in the custom map scene, and a generated
// maze seen from above. The pictures are checked where cubes and walls
// must show; with ROOST_KEEP_SHOTS=<folder> they are kept there to look at.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "boot/game_boot.h"
#include "core/prefs.h"
#include "editor/map_editor_block.h"
#include "editor/map_editor_controller.h"
#include "editor/map_editor_scene_loader.h"
#include "match/maze_generator.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/net/network_service.h"
#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/window.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"
#include "support/windowed_game.h"

using namespace roost;

namespace {

class EditorScreens : public ::testing::Test, public roost::test::WindowedGame {
 protected:
  void SetUp() override {
    ContextOptions o;
    o.headless = false;
    o.echoLog = false;
    ctx = std::make_unique<Context>(o);
    ctx->log().SetCapture(true);
    window = Window::Create(*ctx, {.width = 1280, .height = 720, .vsync = false, .resizable = false});
    if (!window) GTEST_SKIP() << "no display";
    DrawUiInWindow(*window, ctx->Get<UiSystem>());
    BootGame(*ctx, {});
    net::NetworkService::For(*ctx).session().SetOfflineMode(true);
  }
  void TearDown() override { Close(); }
  // The pixel where a world point shows (screen y up, picture rows down).
  static const uint8_t* At(const Bitmap& img, Camera* cam, vec3 world) {
    vec3 s = cam->WorldToScreenPoint(world);
    return img.Pixel(static_cast<int>(s.x), img.height - 1 - static_cast<int>(s.y));
  }
  static void ExpectColour(const uint8_t* px, Color c, const char* what) {
    // Lighting changes brightness, not which channel leads.
    const float r = px[0], g = px[1], b = px[2];
    const float cr = c.x, cg = c.y, cb = c.z;
    EXPECT_EQ(r >= g, cr >= cg) << what << " " << r << "," << g << "," << b;
    EXPECT_EQ(g >= b, cg >= cb) << what << " " << r << "," << g << "," << b;
  }
};

TEST_F(EditorScreens, TheEditorWithABuildingAndTheSameMapWalkedThrough) {
  {
    ContextScope s(*ctx);
    MapEditorSceneLoader::OpenEditor(*ctx, std::nullopt);
  }
  Frames(4);
  ContextScope s(*ctx);
  MapEditorController* ed = MapEditorController::instance(*ctx);
  ASSERT_NE(ed, nullptr);
  // A hut: grey walls, a red upper row, a blue tower and a yellow lamp.
  for (int x = -2; x <= 2; ++x) ed->CreateBlock(vec3(x, 0, 5), vec3(0), vec3(1), 0);
  for (int z = 2; z <= 4; ++z)
    for (int x : {-2, 2}) ed->CreateBlock(vec3(x, 0, z), vec3(0), vec3(1), 0);
  for (int x : {-2, -1, 1, 2}) ed->CreateBlock(vec3(x, 0, 1), vec3(0), vec3(1), 0);
  for (int x : {-2, -1, 1, 2}) ed->CreateBlock(vec3(x, 1, 1), vec3(0), vec3(1), 1);
  for (int y = 0; y < 3; ++y) ed->CreateBlock(vec3(4, y, 2), vec3(0), vec3(1), 2);
  ed->CreateBlock(vec3(0, 0, -1), vec3(0), vec3(1), 4);
  ed->CreateBlock(vec3(-4, 0, 1), vec3(0, 30, 0), vec3(1.5f, 1, 1.5f), 3);
  ed->SetTool(MapEditorTool::Place);
  Frames(3);
  Bitmap img = Shoot("editor_building");
  const auto& colors = CustomMapBlockSpawner::BlockColors();
  ExpectColour(At(img, ed->editorCamera, vec3(-1, 1, 0.5f)), colors[1], "the red upper row");
  ExpectColour(At(img, ed->editorCamera, vec3(4, 2, 1.5f)), colors[2], "the blue tower");
  ExpectColour(At(img, ed->editorCamera, vec3(0, 0.2f, -1.5f)), colors[4], "the yellow lamp");

  // One red cube goes: the red chunk is built again in place and the
  // picture follows (an old copy on the graphics card would still show it).
  for (MapEditorBlock* b : ed->blocksRoot->gameObject().GetComponentsInChildren<MapEditorBlock>())
    if (b->transform().position() == vec3(-1, 1, 1)) ed->SelectBlock(b);
  ASSERT_NE(ed->selectedBlock.get(), nullptr);
  ed->DeleteSelected();
  Frames(2);
  Bitmap after = Shoot("editor_red_cube_gone");
  const uint8_t* gone = At(after, ed->editorCamera, vec3(-1, 1, 0.5f));
  EXPECT_FALSE(gone[0] > gone[1] + 60 && gone[0] > gone[2] + 60) << "no red where the cube stood";
  ExpectColour(At(after, ed->editorCamera, vec3(1, 1, 0.5f)), colors[1], "the rest of the red row");

  // Test: the same cubes in the custom map scene.
  ASSERT_TRUE(ui::Press(*ctx, "Btn_Тест"));
  Frames(4);
  ASSERT_EQ(ctx->scenes().activeSceneName(), "MapCustom");
  Camera* cam = Camera::main(*ctx);
  ASSERT_NE(cam, nullptr);
  Bitmap walked = Shoot("custom_map");
  ExpectColour(At(walked, cam, vec3(1, 1, 0.5f)), colors[1], "the red row, walked through");
}

TEST_F(EditorScreens, AGeneratedMazeFromAbove) {
  ctx->scenes().LoadSceneNow("Maze");
  Frames(3);
  ContextScope s(*ctx);
  GameObject* g = ui::Find(*ctx, "MazeGenerator");
  ASSERT_NE(g, nullptr);
  MazeGenerator* gen = g->GetComponent<MazeGenerator>();
  gen->Build(20261225);
  Frames(2);
  Camera* cam = Camera::main(*ctx);
  ASSERT_NE(cam, nullptr);
  cam->transform().SetPosition(vec3(0, 78, 0));
  cam->transform().SetRotation(mathf::Euler(90, 0, 0));
  cam->farClipPlane = 400;
  Frames(2);
  Bitmap img = Shoot("maze_from_above");
  const MazeGrid& m = gen->maze();
  const vec3 p = gen->transform().position();
  int wallsGreen = 0, openLight = 0, walls = 0, open = 0;
  for (int x = 0; x < m.width; ++x) {
    for (int y = 0; y < m.height; ++y) {
      const bool wall = m.at(x, y) == MazeGrid::Wall;
      const vec3 top = p + vec3(3.0f * x, wall ? 3.0f : 0.05f, 3.0f * y);
      const uint8_t* px = At(img, cam, top);
      if (wall) {
        ++walls;
        wallsGreen += px[1] > px[0] + 30 && px[0] < 160;
      } else if (m.at(x, y) == MazeGrid::Open) {
        ++open;
        openLight += px[1] > px[2] && px[0] >= 160;
      }
    }
  }
  EXPECT_GT(wallsGreen, walls * 9 / 10) << "dark green hedges on the wall cells";
  EXPECT_GT(openLight, open * 9 / 10) << "the light floor on the open cells";
}

}  // namespace
