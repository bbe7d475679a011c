/*
 * Sets up a scene in which a saved map can be flown through, then steers the camera every frame.
 * Start builds the world, then the interface, then loads the map named in CustomMapSession;
 * LoadMap needs the blocks root and the camera pivot that BuildWorld creates. Update hands each
 * frame's input to the FlyCamera, which holds the pivot and both joysticks. The two buttons leave
 * for the editor or the main menu through MapEditorSceneLoader.
 */
#include "editor/map_custom_scene_controller.h"

#include "core/prefs.h"
#include "editor/custom_map.h"
#include "editor/editor_ui.h"
#include "editor/map_editor_block.h"
#include "editor/map_editor_joystick.h"
#include "editor/map_editor_scene_loader.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"

namespace roost {

ROOST_COMPONENT_IMPL(MapCustomSceneController)

void MapCustomSceneController::Describe(TypeBuilder<MapCustomSceneController>& t) {
  t.Method("OnEditorClick", &MapCustomSceneController::OnEditorClick)
      .Method("OnMenuClick", &MapCustomSceneController::OnMenuClick);
}

void MapCustomSceneController::Start() {
  // In another scene the component switches itself off before anything is built, so the pointers
  // to world and interface objects are not filled in.
  if (context().scenes().activeSceneName() != MapEditorSceneLoader::CustomSceneName) {
    SetEnabled(false);
    return;
  }
  BuildWorld();
  BuildInterface();
  LoadMap();
}

void MapCustomSceneController::BuildWorld() {
  Context& ctx = context();
  GameObject* ground = ctx.CreateObject("CustomMapGround");
  ground->transform().SetLocalScale(vec3(8.0f, 1.0f, 8.0f));
  MeshRenderer* gr = ground->AddComponent<MeshRenderer>();
  gr->mesh = "Plane";
  gr->color = Color(0.28f, 0.34f, 0.28f, 1.0f);
  BoxCollider* gc = ground->AddComponent<BoxCollider>();
  // The object's scale of 8 stretches this to 80 by 80 units. The centre lies half the thickness
  // below zero, which puts the top of the collider exactly at y = 0.
  gc->size = vec3(10.0f, 0.1f, 10.0f);
  gc->center = vec3(0.0f, -0.05f, 0.0f);

  GameObject* light = ctx.CreateObject("CustomMapLight");
  light->transform().SetRotation(mathf::Euler(50.0f, -30.0f, 0.0f));
  Light* l = light->AddComponent<Light>();
  l->lightType = LightType::Directional;
  l->intensity = 1.1f;

  blocksRoot = &ctx.CreateObject("CustomMapBlocks")->transform();

  GameObject* pivot = ctx.CreateObject("CustomMapCameraPivot");
  pivot->transform().SetPosition(vec3(0.0f, 3.0f, -10.0f));
  cameraPivot = &pivot->transform();
  // The camera is a child of the pivot, so it follows as FlyCamera turns and moves the pivot
  // alone.
  GameObject* cam = ctx.CreateObject("CustomMapCamera", cameraPivot);
  cam->tag = "MainCamera";
  playCamera = cam->AddComponent<Camera>();
  playCamera->nearClipPlane = 0.05f;
  playCamera->farClipPlane = 500.0f;
  fly.pivot = cameraPivot;
  fly.yaw = 0.0f;
  fly.pitch = 20.0f;
  // Applied at once so that the view is tilted by 20 degrees before the first Step.
  fly.ApplyRotation();
}

void MapCustomSceneController::BuildInterface() {
  Context& ctx = context();
  GameObject* canvas = ui::CreateCanvas(ctx, "MapCustomUI", vec2(1920.0f, 1080.0f), 0.5f, 500);
  moveJoystick = editor_ui::Joystick(ctx, canvas, true, "MoveJoystick");
  lookJoystick = editor_ui::Joystick(ctx, canvas, false, "LookJoystick");
  // The FlyCamera reads these pointers in Step; until they are set it counts the joysticks as
  // centred.
  fly.moveJoystick = moveJoystick;
  fly.lookJoystick = lookJoystick;

  GameObject* bar = editor_ui::Panel(ctx, "TopBar", canvas, vec2(0.5f, 1.0f), vec2(600.0f, 80.0f), vec2(0.0f, -20.0f));
  const std::optional<std::string>& name = CustomMapSession::For(ctx).MapNameToLoad;
  titleLabel = editor_ui::Label(ctx, "MapTitle", bar, name ? *name : std::string("Custom Map"), 24.0f, vec2(0.0f, 0.5f),
                                vec2(240.0f, 44.0f), vec2(20.0f, 0.0f));
  titleLabel->wrap = false;
  editor_ui::MakeButton(
      ctx, bar, "В редактор", vec2(1.0f, 0.5f), vec2(-180.0f, 0.0f), [this] { OnEditorClick(); }, vec2(150.0f, 44.0f));
  editor_ui::MakeButton(
      ctx, bar, "Меню", vec2(1.0f, 0.5f), vec2(-20.0f, 0.0f), [this] { OnMenuClick(); }, vec2(150.0f, 44.0f));
}

void MapCustomSceneController::LoadMap() {
  const std::optional<std::string>& name = CustomMapSession::For(context()).MapNameToLoad;
  // Without a chosen map the scene stays usable: just the ground, with the camera where BuildWorld
  // put it.
  if (!name || name->empty()) return;
  std::string error;
  CustomMapData map = CustomMapSaveManager::LoadMap(Prefs(), *name, &error);
  // An unreadable map is only logged; it arrives here without blocks, so the lines below spawn
  // nothing and leave the camera alone.
  if (!error.empty()) context().log().Warning("Custom map '" + *name + "' is unreadable: " + error);
  CustomMapBlockSpawner::SpawnAll(blocksRoot, map.blocks);
  // Starts 3 units above and 10 behind the first block, so a map built far from the origin is in
  // view: a block at (4, 0, 6) puts the pivot at (4, 3, -4).
  if (!map.blocks.empty()) cameraPivot->SetPosition(map.blocks[0].Position() + vec3(0.0f, 3.0f, -10.0f));
}

void MapCustomSceneController::Update() {
  if (cameraPivot) fly.Step(context(), context().time().deltaTime);
}

// The session keeps the name, so the editor opens the same map again.
void MapCustomSceneController::OnEditorClick() {
  MapEditorSceneLoader::OpenEditor(context(), CustomMapSession::For(context()).MapNameToLoad);
}

void MapCustomSceneController::OnMenuClick() { MapEditorSceneLoader::ReturnToMainMenu(context()); }

}  // namespace roost
