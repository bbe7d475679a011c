// The map editor and the custom map scene on the headless game, driven
// through their buttons and taps on the controllable clock.

#include <gtest/gtest.h>

#include "core/localization.h"
#include "editor/custom_map.h"
#include "editor/map_custom_scene_controller.h"
#include "editor/map_editor_block.h"
#include "editor/map_editor_controller.h"
#include "editor/map_editor_joystick.h"
#include "editor/map_editor_scene_loader.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/ui/rect_transform.h"
#include "support/menu_game.h"

namespace roost {
namespace {

using test::MenuGame;

// The editor opened from the main menu's MAP EDITOR button.
struct EditorGame : MenuGame {
  // The base class is built before this member, so ctx already exists here. The scope stays open
  // for the whole test and ends before the base destroys the context.
  ContextScope scope{*ctx};
  EditorGame() {
    // EXPECT is used because gtest's ASSERT macros return from the function, which is not allowed
    // in a constructor. Tests that need the editor check for it themselves.
    EXPECT_TRUE(Tap("MenuCanvas/Screens/MainMenu/MapEditorBtn"));
    // Gives the scene change and the controllers' start a few frames before a test looks at them.
    Frames(3);
  }
  MapEditorController* ed() { return MapEditorController::instance(*ctx); }
  // Lists the live cubes in the order of the root's children, which is why tests can index them by
  // creation order. Cubes marked for destruction can still hang under the root and are left out.
  // The pointers should be fetched again after a deletion.
  std::vector<MapEditorBlock*> blocks() {
    std::vector<MapEditorBlock*> out;
    for (Transform* c : ed()->blocksRoot->children())
      if (!c->gameObject().pendingDestroy()) out.push_back(c->gameObject().GetComponent<MapEditorBlock>());
    return out;
  }
  std::string status() { return ed()->status(); }
  // A tap where a world point shows on screen, through the real mouse.
  void ClickAt(vec3 world) {
    // The z of the screen point is dropped when it is turned into a vec2. The point has to be in
    // view and not covered by another cube or a panel, or the tap lands on that instead.
    vec3 s = ed()->editorCamera->WorldToScreenPoint(world);
    Input& in = ctx->Get<Input>();
    in.MoveMouse(vec2(s));
    // Press and release fall in separate frames, so that the game sees the button go down and come
    // up again.
    in.PressMouse(0);
    Frames(1);
    in.ReleaseMouse(0);
    Frames(1);
  }
  bool Press(const std::string& name) {
    ContextScope s(*ctx);
    return ui::Press(*ctx, name);
  }
};

TEST(MapEditor, OpensFromTheMenuWithItsWorldAndInterface) {
  EditorGame g;
  ASSERT_EQ(g.scene(), "MapEditor");
  ASSERT_NE(g.ed(), nullptr);
  EXPECT_TRUE(MapEditorController::IsEditorActive(*g.ctx));
  // Opening from the main menu must also switch the session offline, since the editor's loader
  // refuses to open online.
  EXPECT_TRUE(g.session().offlineMode());
  for (const char* name : {"EditorGround", "EditorLight", "Blocks", "EditorCameraPivot", "EditorCamera", "MapEditorUI",
                           "TopBar", "BottomBar", "MapName", "ToolLabel", "Status"})
    EXPECT_TRUE(g.Shown(name)) << name;
  EXPECT_FALSE(g.Shown("LoadPanel"));
  EXPECT_EQ(g.TextOf("ToolLabel"), "Mode: Navigate");
  EXPECT_EQ(g.status(),
            "Map editor. Hold the right mouse button to look, WASD to fly, left click uses the tool, Escape for the "
            "menu.");
  EXPECT_EQ(g.ed()->editorCamera->gameObject().tag, "MainCamera");
  EXPECT_EQ(g.Get<InputField>("MapName")->text, "MyMap");
  // The button objects keep their Russian names while the interface is in English, so these are
  // lookup names and not the shown texts. The minus in "Btn_Скейл −" is the typographic sign, not
  // a hyphen, and has to be typed exactly so.
  const char* buttons[] = {"Btn_Сохранить", "Btn_Загрузить", "Btn_Тест",   "Btn_Меню",    "Btn_Навигация",
                           "Btn_Куб +",     "Btn_Двигать",   "Btn_Скейл",  "Btn_Скейл −", "Btn_Скейл +",
                           "Btn_Очистить",  "Btn_Цвет",      "Btn_Удалить"};
  for (const char* b : buttons) EXPECT_TRUE(g.Shown(b)) << b;
}

TEST(MapEditor, GameCreationOpensItOffline) {
  MenuGame g;
  ASSERT_TRUE(g.Tap("MenuCanvas/Screens/MainMenu/OfflineBtn"));
  ASSERT_TRUE(g.Tap("MenuCanvas/Screens/GameCreation/MapEditorBtn"));
  g.Frames(3);
  EXPECT_EQ(g.scene(), "MapEditor");
  EXPECT_NE(MapEditorController::instance(*g.ctx), nullptr);
}

TEST(MapEditor, ControllersOutsideTheirScenesDoNothing) {
  MenuGame g;
  ContextScope scope(*g.ctx);
  GameObject* a = g.ctx->CreateObject("StrayEditor");
  a->AddComponent<MapEditorController>();
  GameObject* b = g.ctx->CreateObject("StrayCustom");
  MapCustomSceneController* custom = b->AddComponent<MapCustomSceneController>();
  g.Frames(2);
  // The two controllers step aside differently: the editor's component is removed, while the
  // custom map's stays on its object but is disabled. Neither may build its ground in the main
  // menu.
  EXPECT_EQ(a->GetComponent<MapEditorController>(), nullptr) << "the editor controller removes itself";
  EXPECT_FALSE(MapEditorController::IsEditorActive(*g.ctx));
  EXPECT_FALSE(custom->enabled());
  EXPECT_EQ(g.Find("EditorGround"), nullptr);
  EXPECT_EQ(g.Find("CustomMapGround"), nullptr);
  EXPECT_EQ(g.scene(), "MainMenu");
}

TEST(MapEditor, SnapRoundsHalfToEven) {
  // Ties go to the even neighbour: 2.5 gives 2, 0.5 gives 0, 1.5 gives 2 and -3.5 gives -4.
  // Rounding halves away from zero would give 3, 1, 2 and -4. Values that are no tie, such as 0.49
  // and 0.51, go to the nearest whole number.
  struct Case {
    vec3 in, out;
  } cases[] = {{{2.5f, 0.5f, -3.5f}, {2, 0, -4}},
               {{0.5f, 1.5f, -0.5f}, {0, 2, 0}},
               {{-1.5f, 0.49f, 0.51f}, {-2, 0, 1}},
               {{7.2f, 1.0f, -2.6f}, {7, 1, -3}}};
  for (const Case& c : cases) EXPECT_EQ(MapEditorController::SnapPosition(c.in), c.out) << c.in.x;
}

TEST(MapEditor, TheToolsActOnCubes) {
  EditorGame g;
  MapEditorController* ed = g.ed();

  // Navigate ignores taps.
  g.ClickAt(vec3(0.3f, 0.0f, 3.2f));
  EXPECT_TRUE(g.blocks().empty());

  ASSERT_TRUE(g.Press("Btn_Куб +"));
  EXPECT_EQ(g.TextOf("ToolLabel"), "Mode: Place cube");
  g.ClickAt(vec3(0.3f, 0.0f, 3.2f));
  ASSERT_EQ(g.blocks().size(), 1u);
  EXPECT_EQ(g.status(), "Cube placed.");
  MapEditorBlock* first = g.blocks()[0];
  EXPECT_EQ(first->transform().position(), vec3(0, 0, 3)) << "a cube on the ground sinks half into it";
  EXPECT_EQ(first->gameObject().name, "EditorBlock");
  g.Frames(2);
  // A tap on its top face stacks the next one a cell higher.
  g.ClickAt(vec3(0.1f, 0.5f, 2.9f));
  ASSERT_EQ(g.blocks().size(), 2u);
  EXPECT_EQ(g.blocks()[1]->transform().position(), vec3(0, 1, 3));

  // The exact edge case: a ground hit at (2.5, 0, -3.5).
  ed->PlaceBlockAt(vec3(2.5f, 0.0f, -3.5f), vec3(0, 1, 0));
  ASSERT_EQ(g.blocks().size(), 3u);
  EXPECT_EQ(g.blocks()[2]->transform().position(), vec3(2, 0, -4));
  g.Frames(2);

  // Move: the tapped face (the one towards the camera) pushes the cube one cell out.
  ASSERT_TRUE(g.Press("Btn_Двигать"));
  // The upper cube is centred at (0, 1, 3), so its front face lies at z = 2.5 and spans y from 0.5
  // to 1.5. That face points towards negative z, which takes the cube to z = 2.
  g.ClickAt(vec3(0.0f, 0.8f, 2.5f));  // front face of the upper cube
  EXPECT_EQ(ed->selectedBlock.get(), g.blocks()[1]);
  EXPECT_EQ(g.blocks()[1]->transform().position(), vec3(0, 1, 2));
  EXPECT_EQ(g.status(), "Cube selected. Mode: Move");
  MeshRenderer* r = g.blocks()[1]->gameObject().GetComponent<MeshRenderer>();
  const Color grey = CustomMapBlockSpawner::BlockColors()[0];
  // Each channel goes 35 percent of the way to white: a channel of 0.5 would show as 0.5 + 0.5 *
  // 0.35 = 0.675.
  EXPECT_NEAR(r->color.x, grey.x + (1 - grey.x) * 0.35f, 1e-5f) << "the selection is shown lightened";

  // Scale: a tap selects and grows by 0.25; the buttons step within 0.25 .. 8.
  g.Frames(2);
  ASSERT_TRUE(g.Press("Btn_Скейл"));
  // The upper cube now stands at (0, 1, 2) with its underside at y = 0.5. A straight line from the
  // pivot's start (0, 2, -8) to this point is at about y = 0.37 when it reaches z = 1.5, so it
  // passes below that cube.
  g.ClickAt(vec3(0.0f, 0.2f, 2.5f));  // the lower cube's front face, above the ground
  ASSERT_EQ(ed->selectedBlock.get(), g.blocks()[0]);
  EXPECT_EQ(g.blocks()[0]->transform().localScale(), vec3(1.25f));
  EXPECT_EQ(g.status(), "Size: (1.25, 1.25, 1.25)");
  // Each row goes on from the size the last one left. From 1.25, forty steps up would reach 11.25
  // and stop at 8; one down gives 7.75; forty down would reach -2.25 and stop at 0.25; one up
  // gives 0.5.
  struct Step {
    const char* button;
    int times;
    float want;
  } steps[] = {
      {"Btn_Скейл +", 40, 8.0f}, {"Btn_Скейл −", 1, 7.75f}, {"Btn_Скейл −", 40, 0.25f}, {"Btn_Скейл +", 1, 0.5f}};
  for (const Step& s : steps) {
    for (int i = 0; i < s.times; ++i) ASSERT_TRUE(g.Press(s.button));
    EXPECT_EQ(g.blocks()[0]->transform().localScale(), vec3(s.want)) << s.button << " x" << s.times;
  }

  // Colour: six steps come back round, the status counts 1..6; the selected cube follows.
  for (int i = 1; i <= 6; ++i) {
    ASSERT_TRUE(g.Press("Btn_Цвет"));
    // The status counts from 1 while colorIndex counts from 0. The first press shows 2, the fifth
    // 6, and the sixth wraps to 1, which is index 0 again.
    EXPECT_EQ(g.status(), "Cube colour: " + std::to_string(i % 6 + 1));
  }
  EXPECT_EQ(ed->colorIndex, 0);
  ASSERT_TRUE(g.Press("Btn_Цвет"));
  EXPECT_EQ(g.blocks()[0]->colorIndex, 1);

  // Delete the selection, then nothing is selected.
  ASSERT_TRUE(g.Press("Btn_Удалить"));
  EXPECT_EQ(g.status(), "Cube deleted.");
  // Lets the deletion finish before the remaining two cubes are counted.
  g.Frames(1);
  EXPECT_EQ(g.blocks().size(), 2u);
  // Without a selection, the tools change nothing and only report it in the status.
  ASSERT_TRUE(g.Press("Btn_Удалить"));
  EXPECT_EQ(g.status(), "No cube selected.");
  ASSERT_TRUE(g.Press("Btn_Скейл +"));
  EXPECT_EQ(g.status(), "Choose a cube (tap it).");

  // A tap on bare ground deselects.
  g.ClickAt(vec3(-6.0f, 0.0f, 6.0f));
  EXPECT_EQ(ed->selectedBlock.get(), nullptr);

  ASSERT_TRUE(g.Press("Btn_Очистить"));
  EXPECT_EQ(g.status(), "All cubes deleted.");
  EXPECT_TRUE(g.blocks().empty());
  // CollectBlocks supplies what gets saved, so cleared cubes must not turn up there either.
  EXPECT_TRUE(ed->CollectBlocks().empty());
}

TEST(MapEditor, CubesAreDrawnByChunkAndColour) {
  EditorGame g;
  MapEditorController* ed = g.ed();
  // Cubes are merged by region and shown colour. The first two share a chunk, while the red, the
  // far grey and the purple one each have their own: five members in four chunks.
  ed->CreateBlock(vec3(0, 0, 0), vec3(0), vec3(1), 0);
  ed->CreateBlock(vec3(1, 0, 0), vec3(0), vec3(1), 0);
  MapEditorBlock* red = ed->CreateBlock(vec3(2, 0, 0), vec3(0), vec3(1), 1);
  MapEditorBlock* far = ed->CreateBlock(vec3(40, 0, 0), vec3(0), vec3(1), 0);  // another chunk
  ed->CreateBlock(vec3(3, 0, 0), vec3(0), vec3(1), 9);                         // shown purple
  RenderSystem& rs = RenderSystem::For(*g.ctx);
  const StaticBatches& chunks = rs.statics();
  auto frame = [&] {
    g.Frames(1);
    rs.frame();  // the headless game gathers what it would draw when asked
  };
  frame();
  EXPECT_EQ(chunks.chunkCount(), 4) << "grey here, red, purple, grey far away";
  EXPECT_EQ(chunks.memberCount(), 5);
  for (MapEditorBlock* b : g.blocks())
    EXPECT_TRUE(StaticBatches::IsMember(b->gameObject().GetComponent<MeshRenderer>()));

  // The selection draws itself, lightened; its chunk goes while it is out,
  // and moving or scaling it merges nothing.
  ed->SelectBlock(red);
  // The red cube was alone in its chunk, so taking it out lowers the members from 5 to 4 and the
  // chunks from 4 to 3.
  frame();
  EXPECT_FALSE(StaticBatches::IsMember(red->gameObject().GetComponent<MeshRenderer>()));
  EXPECT_EQ(chunks.memberCount(), 4);
  EXPECT_EQ(chunks.chunkCount(), 3);
  red->transform().SetPosition(vec3(2, 1, 0));
  ed->ScaleSelectedUp();
  frame();
  // The selected cube is no member of any chunk, so changing it costs no merging. That keeps
  // repeated moves and scaling cheap however many cubes stand around it.
  EXPECT_EQ(chunks.rebuiltLastUpdate(), 0);
  ed->SelectBlock(nullptr);
  // Letting go of the cube puts it back among the members, and only the chunk it joins is built.
  frame();
  EXPECT_EQ(chunks.memberCount(), 5);
  EXPECT_EQ(chunks.rebuiltLastUpdate(), 1);

  // One edit merges again only the chunk it touched.
  ed->SelectBlock(far);
  ed->DeleteSelected();
  frame();
  EXPECT_EQ(chunks.rebuiltLastUpdate(), 1);
  EXPECT_EQ(chunks.chunkCount(), 3);
  ed->ClearAllBlocks();
  frame();
  EXPECT_EQ(chunks.chunkCount(), 0);
  EXPECT_EQ(chunks.memberCount(), 0);
}

TEST(MapEditor, SaveLoadAndDeleteThroughThePanel) {
  EditorGame g;
  MapEditorController* ed = g.ed();
  ed->CreateBlock(vec3(1, 0, 1), vec3(0, 90, 0), vec3(1, 2, 1), 2);
  ed->CreateBlock(vec3(-3, 2, 5), vec3(0), vec3(0.5f), 5);
  // Taken before saving, as the reference for what loading has to bring back.
  const std::vector<CustomMapBlockData> built = ed->CollectBlocks();
  ASSERT_EQ(built.size(), 2u);

  // An empty name box keeps the current name.
  g.Get<InputField>("MapName")->SetTextWithoutNotify("");
  ASSERT_TRUE(g.Press("Btn_Сохранить"));
  EXPECT_EQ(g.status(), "Saved: MyMap");
  // The padding is trimmed, so the map is stored and listed as "Fort".
  ASSERT_TRUE(g.Type("MapName", "  Fort  "));
  ASSERT_TRUE(g.Press("Btn_Сохранить"));
  EXPECT_EQ(g.status(), "Saved: Fort");
  {
    ContextScope s(*g.ctx);
    EXPECT_EQ(CustomMapSaveManager::GetSavedMapNames(Prefs()), (std::vector<std::string>{"MyMap", "Fort"}));
  }
  // A reserved name is refused and says so; nothing stored changes.
  ASSERT_TRUE(g.Type("MapName", "titles"));
  // The key for this name would be custom_map_titles, the one that holds the list of saved names.
  ASSERT_TRUE(g.Press("Btn_Сохранить"));
  EXPECT_NE(g.status().find("reserved"), std::string::npos) << g.status();

  // Empties the scene first, so that the cubes found after loading can only come from the stored
  // map.
  ASSERT_TRUE(g.Press("Btn_Очистить"));
  ASSERT_TRUE(g.Press("Btn_Загрузить"));
  EXPECT_TRUE(g.Shown("LoadPanel"));
  EXPECT_TRUE(g.Shown("Load_MyMap"));
  EXPECT_TRUE(g.Shown("Load_Fort"));
  ASSERT_TRUE(g.Press("Load_Fort"));
  g.Frames(1);
  EXPECT_FALSE(g.Shown("LoadPanel"));
  EXPECT_EQ(g.status(), "Map loaded: Fort");
  EXPECT_EQ(g.Get<InputField>("MapName")->text, "Fort");
  const std::vector<CustomMapBlockData> loaded = ed->CollectBlocks();
  ASSERT_EQ(loaded.size(), built.size());
  // Cubes come back in the order they were saved, so the lists are compared index by index. The
  // document keeps floats exactly; the tolerances allow for the way through the transforms, and
  // the angle in degrees gets the wider one.
  for (size_t i = 0; i < built.size(); ++i) {
    EXPECT_EQ(loaded[i].colorIndex, built[i].colorIndex);
    EXPECT_NEAR(glm::length(loaded[i].Position() - built[i].Position()), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(loaded[i].Scale() - built[i].Scale()), 0.0f, 1e-5f);
    EXPECT_NEAR(loaded[i].ry, built[i].ry, 1e-3f);
  }

  ASSERT_TRUE(g.Press("Btn_Загрузить"));
  ASSERT_TRUE(g.Press("Delete_MyMap"));
  g.Frames(1);
  EXPECT_FALSE(g.Shown("Load_MyMap"));
  EXPECT_TRUE(g.Shown("Load_Fort"));
  ASSERT_TRUE(g.Press("Delete_Fort"));
  g.Frames(1);
  // With the last map deleted, the open panel shows a line saying so instead of an empty list.
  EXPECT_EQ(g.TextOf("LoadPanel/List/Content/Empty"), "No saved maps");
  ContextScope s(*g.ctx);
  EXPECT_FALSE(Prefs().HasKey("custom_map_Fort"));
  EXPECT_TRUE(CustomMapSaveManager::GetSavedMapNames(Prefs()).empty());
}

TEST(MapEditor, TestOpensTheCustomMapAndBothWaysBack) {
  EditorGame g;
  g.ed()->CreateBlock(vec3(5, 0, 5), vec3(0), vec3(1), 3);
  g.ed()->CreateBlock(vec3(6, 0, 5), vec3(0), vec3(2), 1);
  ASSERT_TRUE(g.Type("MapName", "Walk"));
  // The map is handed over by name. The title shown in the next scene and the cubes loaded on the
  // way back both depend on the name typed here.
  ASSERT_TRUE(g.Press("Btn_Тест"));
  g.Frames(3);
  ASSERT_EQ(g.scene(), "MapCustom");
  EXPECT_FALSE(MapEditorController::IsEditorActive(*g.ctx));
  GameObject* root = g.Find("CustomMapBlocks");
  ASSERT_NE(root, nullptr);
  ASSERT_EQ(root->transform().childCount(), 2);
  // The second cube made is also the second child, so the saved order holds in this scene too.
  EXPECT_EQ(root->transform().GetChild(1)->localScale(), vec3(2));
  // Matches the first cube's place (5, 0, 5) plus (0, 3, -10). The middle of both cubes would give
  // x = 5.5 instead. With no cubes the pivot starts at (0, 3, -10), as the test for a missing map
  // shows.
  EXPECT_EQ(g.Find("CustomMapCameraPivot")->transform().position(), vec3(5, 3, -5));
  EXPECT_EQ(g.TextOf("TopBar/MapTitle"), "Walk");
  EXPECT_TRUE(g.Shown("MoveJoystick"));

  ASSERT_TRUE(g.Press("Btn_В редактор"));
  g.Frames(3);
  ASSERT_EQ(g.scene(), "MapEditor");
  EXPECT_EQ(g.ed()->currentMapName, "Walk");
  EXPECT_EQ(g.ed()->CollectBlocks().size(), 2u);
  // If the name stayed set, it would still point to Walk the next time the editor opens.
  EXPECT_FALSE(CustomMapSession::For(*g.ctx).MapNameToLoad) << "the editor clears the hand-over once loaded";

  ASSERT_TRUE(g.Press("Btn_Меню"));
  g.Frames(3);
  EXPECT_EQ(g.scene(), "MainMenu");
  EXPECT_FALSE(MapEditorController::IsEditorActive(*g.ctx));
}

TEST(MapEditor, CustomMapWithoutADocumentShowsItsNameAndBareGround) {
  MenuGame g;
  ContextScope scope(*g.ctx);
  // The loader opens the block scenes only offline, so this has to come before the call below.
  g.session().SetOfflineMode(true);
  MapEditorSceneLoader::PlayCustomMap(*g.ctx, "Nowhere");
  g.Frames(3);
  ASSERT_EQ(g.scene(), "MapCustom");
  EXPECT_EQ(g.TextOf("TopBar/MapTitle"), "Nowhere");
  EXPECT_EQ(g.Find("CustomMapBlocks")->transform().childCount(), 0);
  EXPECT_EQ(g.Find("CustomMapCameraPivot")->transform().position(), vec3(0, 3, -10));
}

TEST(MapEditor, OnlineTheBlockScenesStayClosed) {
  MenuGame g;
  ContextScope scope(*g.ctx);
  g.session().SetOfflineMode(false);
  MapEditorSceneLoader::OpenEditor(*g.ctx, std::nullopt);
  MapEditorSceneLoader::PlayCustomMap(*g.ctx, "Any");
  // Leaves time for a scene change to show, if one had been requested after all. Each refused call
  // also logs its own line once.
  g.Frames(2);
  EXPECT_EQ(g.scene(), "MainMenu");
  EXPECT_EQ(g.ctx->log().Count("Map editor is offline only."), 1u);
  EXPECT_EQ(g.ctx->log().Count("Custom maps work offline only."), 1u);
}

TEST(MapEditor, CameraFliesAndPitchStopsAt85) {
  EditorGame g;
  FlyCamera& fly = g.ed()->fly;
  const vec3 start = g.ed()->cameraPivot->position();
  EXPECT_EQ(start, vec3(0, 2, -8));
  // The arguments are look, move and seconds. Half a second takes z from -8 to -4, which is 8
  // units a second, and y stays at 2 because the camera's tilt does not count for flying forward.
  fly.Steer(vec2(0.0f), vec2(0.0f, 1.0f), 0.5f);  // forward, flattened to the ground
  EXPECT_NEAR(g.ed()->cameraPivot->position().z, -4.0f, 1e-4f);
  EXPECT_NEAR(g.ed()->cameraPivot->position().y, 2.0f, 1e-4f);
  // Ten seconds of looking would turn far past the limit, so the pitch has to stop at exactly 85,
  // and at -85 the other way.
  fly.Steer(vec2(0.0f, -1.0f), vec2(0.0f), 10.0f);
  EXPECT_EQ(fly.pitch, 85.0f);
  fly.Steer(vec2(0.0f, 1.0f), vec2(0.0f), 10.0f);
  EXPECT_EQ(fly.pitch, -85.0f);

  // Desktop keys: E rises at 8 units a second, W walks.
  Input& in = g.ctx->Get<Input>();
  const float y0 = g.ed()->cameraPivot->position().y;
  in.PressKey(Key::E);
  g.ctx->StepSeconds(0.5f);
  in.ReleaseKey(Key::E);
  g.Frames(1);
  // Half a second at 8 units is 4. The tolerance allows for movement in whole frames, including
  // the one after the key is released.
  EXPECT_NEAR(g.ed()->cameraPivot->position().y - y0, 4.0f, 0.3f);
}

TEST(MapEditor, TouchesOnAJoystickSteerAndNeverPlace) {
  EditorGame g;
  g.ctx->Get<Input>().SetTouchSupported(true);
  g.Frames(1);  // the sticks show for a touch screen
  // Chooses the placing tool, so that a touch leaking through the stick would leave a cube behind.
  ASSERT_TRUE(g.Press("Btn_Куб +"));
  MapEditorVirtualJoystick* move = g.ed()->moveJoystick;
  vec2 centre = move->background->screenCenter();
  // A finger held on the stick's right edge: full speed to the right, and no cube.
  Input& in = g.ctx->Get<Input>();
  // The finger keeps the number 3 from start to end, as the stick follows one finger by its
  // number.
  in.BeginTouch(3, centre);
  g.Frames(1);
  // 400 pixels is far beyond the stick's reach. The handle stops 77 units from its centre and the
  // output stays at 1, so dragging further does not fly faster.
  in.MoveTouch(3, centre + vec2(400.0f, 0.0f));
  g.Frames(1);
  EXPECT_TRUE(move->active);
  EXPECT_NEAR(move->Output().x, 1.0f, 1e-4f);
  EXPECT_NEAR(glm::length(move->handle->anchoredPosition), 77.0f, 0.01f) << "the handle stops on its circle";
  const float x0 = g.ed()->cameraPivot->position().x;
  g.ctx->StepSeconds(0.5f);
  // At 8 units a second, half a second covers about 4 units; asking for more than 3 leaves room
  // for frame timing.
  EXPECT_GT(g.ed()->cameraPivot->position().x - x0, 3.0f);
  in.EndTouch(3);
  g.Frames(1);
  // Lifting the finger sets the output back to zero, or the camera would go on drifting.
  EXPECT_EQ(move->Output(), vec2(0.0f));
  EXPECT_TRUE(g.blocks().empty());

  // A touch on the ground does place one.
  vec3 s = g.ed()->editorCamera->WorldToScreenPoint(vec3(0.2f, 0.0f, 2.8f));
  // A different finger away from the sticks does place a cube, which shows that the tool was
  // active all along.
  ui::TapAt(*g.ctx, vec2(s), 4);
  EXPECT_EQ(g.blocks().size(), 1u);
}

TEST(MapEditor, RussianInterfaceShowsTheFixedTexts) {
  MenuGame g;
  ContextScope scope(*g.ctx);
  // Set before the editor opens, so the interface is built with Russian texts from the start.
  LocalizatioManager::SetLanguageKey(LanguageKey::Russian);
  ASSERT_TRUE(g.Tap("MenuCanvas/Screens/MainMenu/MapEditorBtn"));
  g.Frames(3);
  MapEditorController* ed = MapEditorController::instance(*g.ctx);
  ASSERT_NE(ed, nullptr);
  EXPECT_EQ(g.TextOf("ToolLabel"), "Режим: Навигация");
  EXPECT_EQ(g.TextOf("Btn_Сохранить"), "Сохранить");
  // Nothing is selected, so this only produces the message, here in Russian.
  ed->DeleteSelected();
  EXPECT_EQ(ed->status(), "Нет выбранного куба.");
  LocalizatioManager::SetLanguageKey(LanguageKey::English);
}

TEST(MapEditor, OnADesktopTheSticksHideAndEscapeLeaves) {
  EditorGame g;
  g.Frames(2);
  EXPECT_FALSE(g.ed()->moveJoystick->gameObject().activeSelf()) << "the mouse and keys fly";
  EXPECT_FALSE(g.ed()->lookJoystick->gameObject().activeSelf());
  // Touch support changes while the editor is open, so the sticks have to follow it at run time
  // and not only at the start.
  g.ctx->Get<Input>().SetTouchSupported(true);
  g.Frames(1);
  EXPECT_TRUE(g.ed()->moveJoystick->gameObject().activeSelf()) << "a finger needs them";
  g.ctx->Get<Input>().SetTouchSupported(false);
  g.Frames(1);
  // Escape closes the maps list first, then leaves as Menu does.
  ASSERT_TRUE(g.Press("Btn_Загрузить"));
  ASSERT_TRUE(g.ed()->loadPanel->activeSelf());
  Input& in = g.ctx->Get<Input>();
  // Only the list may react to this Escape. If it also left the editor, the scene would no longer
  // be MapEditor after these frames.
  in.TapKey(Key::Escape);
  g.Frames(2);
  EXPECT_FALSE(g.ed()->loadPanel->activeSelf());
  EXPECT_EQ(g.scene(), "MapEditor");
  in.TapKey(Key::Escape);
  g.Frames(3);
  EXPECT_EQ(g.scene(), "MainMenu");
}

}  // namespace
}  // namespace roost
