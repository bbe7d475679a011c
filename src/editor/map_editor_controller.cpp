/*
 * Runs the map editing scene. Awake registers the controller and raises an active flag in the
 * context, Start builds the world and then the interface, and Update flies the camera and turns
 * taps and keys into tool actions. A tap becomes a ray, and its hit point and normal, or the cube
 * it hit, feed placing, moving and scaling. The cubes under blocksRoot are the map itself: saving
 * collects them into records and loading replaces them. The actions share selectedBlock,
 * currentTool and colorIndex.
 */
#include "editor/map_editor_controller.h"

#include <algorithm>
#include <cstdio>

#include "core/prefs.h"
#include "editor/editor_ui.h"
#include "editor/map_editor_block.h"
#include "editor/map_editor_joystick.h"
#include "editor/map_editor_scene_loader.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_system.h"

namespace roost {

ROOST_COMPONENT_IMPL(MapEditorController)

using editor_ui::Tr;

namespace {

// Held by the context and not by the controller, so IsEditorActive can answer without one.
struct EditorState {
  bool active = false;
};

// A hit point carries float noise of the ray test (a ground hit at y = 1e-7),
// which would tip a face point exactly half a cell out onto the next cell; a
// hair less than half a cell keeps it on the face's own side.
constexpr float kHalfCellOut = 0.5f - 1e-3f;

// The label text that UpdateToolLabel passes through Tr; Name below gives the English word used in
// the selection status. The empty string covers a value outside the enum.
std::string_view ToolText(MapEditorTool t) {
  switch (t) {
    case MapEditorTool::Navigate: return "Навигация";
    case MapEditorTool::Place: return "Ставить куб";
    case MapEditorTool::Move: return "Двигать куб";
    case MapEditorTool::Scale: return "Масштаб (тап = +)";
  }
  return "";
}

}  // namespace

std::string_view Name(MapEditorTool t) {
  switch (t) {
    case MapEditorTool::Navigate: return "Navigate";
    case MapEditorTool::Place: return "Place";
    case MapEditorTool::Move: return "Move";
    case MapEditorTool::Scale: return "Scale";
  }
  return "";
}

void MapEditorController::Describe(TypeBuilder<MapEditorController>& t) {
  t.Field("currentMapName", &MapEditorController::currentMapName)
      .Method("OnSaveClick", &MapEditorController::OnSaveClick)
      .Method("OnLoadPanelClick", &MapEditorController::OnLoadPanelClick)
      .Method("OnTestMapClick", &MapEditorController::OnTestMapClick)
      .Method("ExitEditor", &MapEditorController::ExitEditor)
      .Method("ScaleSelectedUp", &MapEditorController::ScaleSelectedUp)
      .Method("ScaleSelectedDown", &MapEditorController::ScaleSelectedDown)
      .Method("CycleColor", &MapEditorController::CycleColor)
      .Method("DeleteSelected", &MapEditorController::DeleteSelected)
      .Method("ClearAllBlocks", &MapEditorController::ClearAllBlocks);
}

MapEditorController* MapEditorController::instance(Context& ctx) { return Instance<MapEditorController>::Get(ctx); }
bool MapEditorController::IsEditorActive(Context& ctx) { return ctx.Get<EditorState>().active; }

// In any other scene the component removes itself before registering. registered_ then stays
// false, which keeps OnDestroy from lowering a flag this object never raised.
void MapEditorController::Awake() {
  if (context().scenes().activeSceneName() != MapEditorSceneLoader::EditorSceneName) {
    context().Destroy(this);
    return;
  }
  Instance<MapEditorController>::Set(this);
  context().Get<EditorState>().active = true;
  registered_ = true;
}

void MapEditorController::OnDestroy() {
  if (!registered_) return;
  // The flag goes down if this is the current instance or the slot is already empty. When another
  // controller has taken the slot, the flag belongs to that one and stays up.
  if (Instance<MapEditorController>::Get(context()) == this || !Instance<MapEditorController>::Get(context())) {
    Instance<MapEditorController>::Clear(this);
    context().Get<EditorState>().active = false;
  }
}

void MapEditorController::Start() {
  if (!IsEditorActive(context())) return;
  // World and interface must both exist before a map is loaded below: loading puts cubes under
  // blocksRoot and writes to the name field and the status label.
  BuildWorld();
  BuildInterface();
  UpdateToolLabel();
  SetStatus(context().Get<Input>().touchSupported()
                ? Tr("Редактор карт. Левый джойстик — осмотр, правый — ходьба.")
                : Tr("Редактор карт. Правая кнопка мыши — осмотр, WASD — полёт, левая — инструмент, Esc — меню."));
  CustomMapSession& session = CustomMapSession::For(context());
  // A map name left in the session is opened straight away. The name is copied out first, and the
  // session is cleared only after the load has used it.
  if (session.MapNameToLoad && !session.MapNameToLoad->empty()) {
    std::string name = *session.MapNameToLoad;
    LoadMapByName(name);
    session.Clear();
  }
}

// ---- building ----------------------------------------------------------------

void MapEditorController::BuildWorld() {
  Context& ctx = context();
  GameObject* ground = ctx.CreateObject("EditorGround");
  ground->transform().SetLocalScale(vec3(8.0f, 1.0f, 8.0f));
  MeshRenderer* gr = ground->AddComponent<MeshRenderer>();
  gr->mesh = "Plane";
  gr->color = Color(0.32f, 0.38f, 0.32f, 1.0f);
  // A thin box whose top face is the plane, so a tap on the ground hits at height 0.
  BoxCollider* gc = ground->AddComponent<BoxCollider>();
  gc->size = vec3(10.0f, 0.1f, 10.0f);
  gc->center = vec3(0.0f, -0.05f, 0.0f);

  // Faint lines on the cell borders, so a player sees where a cube will go.
  GameObject* grid = ctx.CreateObject("EditorGrid");
  constexpr int kGridHalf = 20;
  for (int i = -kGridHalf; i <= kGridHalf; ++i) {
    // Cube centres snap to whole numbers, so the borders lie half a cell off them: i = -20 gives
    // -19.5, i = 0 gives 0.5 and i = 20 gives 20.5.
    const float k = static_cast<float>(i) + 0.5f * GridSize;
    for (int axis = 0; axis < 2; ++axis) {
      GameObject* line = ctx.CreateObject("GridLine", &grid->transform());
      LineRenderer* lr = line->AddComponent<LineRenderer>();
      const float e = kGridHalf + 0.5f;
      // Axis 0 draws the line along z at x = k, axis 1 along x at z = k. The height of 0.01 lifts
      // it just off the ground plane, so the two surfaces do not flicker through each other.
      lr->positions = axis == 0 ? std::vector<vec3>{{k, 0.01f, -e}, {k, 0.01f, e}}
                                : std::vector<vec3>{{-e, 0.01f, k}, {e, 0.01f, k}};
      lr->startWidth = lr->endWidth = 0.03f;
      lr->startColor = lr->endColor = Color(1.0f, 1.0f, 1.0f, 0.18f);
    }
  }

  GameObject* light = ctx.CreateObject("EditorLight");
  light->transform().SetRotation(mathf::Euler(50.0f, -30.0f, 0.0f));
  Light* l = light->AddComponent<Light>();
  l->lightType = LightType::Directional;
  l->intensity = 1.1f;

  blocksRoot = &ctx.CreateObject("Blocks")->transform();

  GameObject* pivot = ctx.CreateObject("EditorCameraPivot");
  pivot->transform().SetPosition(vec3(0.0f, 2.0f, -8.0f));
  cameraPivot = &pivot->transform();
  GameObject* cam = ctx.CreateObject("EditorCamera", cameraPivot);
  cam->tag = "MainCamera";
  editorCamera = cam->AddComponent<Camera>();
  editorCamera->nearClipPlane = 0.05f;
  editorCamera->farClipPlane = 500.0f;

  // Pivot and start angles go in before ApplyRotation, so the first frame already shows the
  // starting view. The sticks are added later, in BuildInterface.
  fly.pivot = cameraPivot;
  fly.yaw = 0.0f;
  fly.pitch = 15.0f;
  fly.verticalKeys = true;
  fly.ApplyRotation();
}

void MapEditorController::BuildInterface() {
  Context& ctx = context();
  uiRoot = ui::CreateCanvas(ctx, "MapEditorUI", vec2(1920.0f, 1080.0f), 0.5f, 500);
  moveJoystick = editor_ui::Joystick(ctx, uiRoot, true, "MoveJoystick");
  lookJoystick = editor_ui::Joystick(ctx, uiRoot, false, "LookJoystick");
  // BuildWorld has set up the rest of the fly camera; the sticks exist only from here on.
  fly.moveJoystick = moveJoystick;
  fly.lookJoystick = lookJoystick;

  const vec2 top(0.5f, 1.0f), mid(0.5f);
  GameObject* topBar = editor_ui::Panel(ctx, "TopBar", uiRoot, top, vec2(900.0f, 120.0f), vec2(0.0f, -10.0f));
  {
    GameObject* field = ui::CreateElement(ctx, "MapName", topBar);
    field->GetComponent<RectTransform>()->Place(vec2(0.0f, 1.0f), vec2(220.0f, 44.0f), vec2(10.0f, -8.0f));
    field->AddComponent<Image>()->color = Color(1.0f, 1.0f, 1.0f, 0.9f);
    Text* t = editor_ui::Label(ctx, "Text", field, currentMapName, 20.0f, mid, vec2(200.0f, 40.0f), vec2(0.0f));
    t->color = Color(0.1f, 0.1f, 0.1f, 1.0f);
    t->wrap = false;
    mapNameInput = field->AddComponent<InputField>();
    mapNameInput->textComponent = t;
    // The field takes no more characters than the save code's own name limit.
    mapNameInput->characterLimit = static_cast<int>(CustomMapSaveManager::kMaxNameChars);
    mapNameInput->SetTextWithoutNotify(currentMapName);
    // Ending the edit with an empty field keeps the previous name; other text is sanitized before
    // it becomes the map name.
    mapNameInput->onEndEdit.Add([this](const std::string& text) {
      if (!text.empty()) currentMapName = CustomMapSaveManager::SanitizeName(text);
    });
  }
  const char* topButtons[] = {"Сохранить", "Загрузить", "Тест", "Меню"};
  void (MapEditorController::*topActions[])() = {
      &MapEditorController::OnSaveClick, &MapEditorController::OnLoadPanelClick, &MapEditorController::OnTestMapClick,
      &MapEditorController::ExitEditor};
  for (int i = 0; i < 4; ++i) {
    // Copied for the lambda, because the array is local and gone by the time the button is
    // pressed. The four buttons start at x = 240, 380, 520 and 660.
    auto action = topActions[i];
    editor_ui::MakeButton(ctx, topBar, topButtons[i], vec2(0.0f, 1.0f), vec2(240.0f + i * 140.0f, -8.0f),
                          [this, action] { (this->*action)(); });
  }
  toolLabel =
      editor_ui::Label(ctx, "ToolLabel", topBar, "", 22.0f, vec2(0.0f, 0.0f), vec2(300.0f, 40.0f), vec2(10.0f, 24.0f));
  // With the pivot on the left edge, the x given above is where the label starts, not its middle.
  toolLabel->gameObject().GetComponent<RectTransform>()->pivot = vec2(0.0f, 0.5f);
  toolLabel->alignment = TextAnchor::MiddleLeft;
  statusLabel =
      editor_ui::Label(ctx, "Status", topBar, "", 18.0f, vec2(0.0f, 0.0f), vec2(570.0f, 40.0f), vec2(320.0f, 24.0f));
  statusLabel->gameObject().GetComponent<RectTransform>()->pivot = vec2(0.0f, 0.5f);
  statusLabel->alignment = TextAnchor::MiddleLeft;

  GameObject* bottomBar =
      editor_ui::Panel(ctx, "BottomBar", uiRoot, vec2(0.5f, 0.0f), vec2(700.0f, 90.0f), vec2(0.0f, 10.0f));
  // Two rows of buttons, the tools and the scale steps above, the rest below
  // (the bar grows upwards to hold both).
  bottomBar->GetComponent<RectTransform>()->sizeDelta = vec2(700.0f, 150.0f);
  const struct {
    const char* label;
    MapEditorTool tool;
  } tools[] = {{"Навигация", MapEditorTool::Navigate},
               {"Куб +", MapEditorTool::Place},
               {"Двигать", MapEditorTool::Move},
               {"Скейл", MapEditorTool::Scale}};
  const float row1 = -8.0f, row2 = -80.0f;
  // Buttons 106 wide at a pitch of 114 leave gaps of 8: they start at 8, 122, 236 and 350. The
  // last ends at 456, and the two scale buttons follow at 464 and 580, ending at 690 inside the
  // 700 wide bar.
  for (int i = 0; i < 4; ++i) {
    MapEditorTool tool = tools[i].tool;
    editor_ui::MakeButton(
        ctx, bottomBar, tools[i].label, vec2(0.0f, 1.0f), vec2(8.0f + i * 114.0f, row1),
        [this, tool] { SetTool(tool); }, vec2(106.0f, 44.0f), std::string("Btn_") + tools[i].label);
  }
  editor_ui::MakeButton(
      ctx, bottomBar, "Скейл −", vec2(0.0f, 1.0f), vec2(464.0f, row1), [this] { ScaleSelectedDown(); },
      vec2(110.0f, 44.0f));
  editor_ui::MakeButton(
      ctx, bottomBar, "Скейл +", vec2(0.0f, 1.0f), vec2(580.0f, row1), [this] { ScaleSelectedUp(); },
      vec2(110.0f, 44.0f));
  editor_ui::MakeButton(ctx, bottomBar, "Очистить", vec2(0.0f, 1.0f), vec2(140.0f, row2), [this] { ClearAllBlocks(); });
  editor_ui::MakeButton(ctx, bottomBar, "Цвет", vec2(0.0f, 1.0f), vec2(285.0f, row2), [this] { CycleColor(); });
  editor_ui::MakeButton(ctx, bottomBar, "Удалить", vec2(0.0f, 1.0f), vec2(430.0f, row2), [this] { DeleteSelected(); });
  // Buttons are placed by their top-left corner.
  for (Transform* bar : {&topBar->transform(), &bottomBar->transform()})
    for (Transform* c : bar->children())
      if (c->gameObject().GetComponent<Button>())
        c->gameObject().GetComponent<RectTransform>()->pivot = vec2(0.0f, 1.0f);

  loadPanel = editor_ui::Panel(ctx, "LoadPanel", uiRoot, mid, vec2(520.0f, 420.0f), vec2(0.0f), 0.8f);
  editor_ui::Label(ctx, "Title", loadPanel, Tr("Мои карты"), 24.0f, top, vec2(400.0f, 40.0f), vec2(0.0f, -24.0f));
  GameObject* view = ui::CreateElement(ctx, "List", loadPanel);
  view->GetComponent<RectTransform>()->Place(mid, vec2(480.0f, 290.0f), vec2(0.0f, 0.0f));
  view->AddComponent<Image>()->color = Color(1.0f, 1.0f, 1.0f, 0.06f);
  view->AddComponent<RectMask>();
  loadListContainer = ui::CreateElement(ctx, "Content", view);
  // Anchored across the top edge of the view with the pivot there too, so the list grows downwards
  // when RebuildLoadList gives it a height.
  RectTransform* content = loadListContainer->GetComponent<RectTransform>();
  content->anchorMin = vec2(0.0f, 1.0f);
  content->anchorMax = vec2(1.0f, 1.0f);
  content->pivot = vec2(0.5f, 1.0f);
  content->sizeDelta = vec2(0.0f, 0.0f);
  ScrollRect* scroll = view->AddComponent<ScrollRect>();
  scroll->content = content;
  scroll->horizontal = false;
  editor_ui::MakeButton(ctx, loadPanel, "Закрыть", vec2(0.5f, 0.0f), vec2(0.0f, 36.0f),
                        [this] { loadPanel->SetActive(false); });
  // Built once and kept hidden; OnLoadPanelClick fills the list and shows it, and closing only
  // hides it again.
  loadPanel->SetActive(false);
}

// ---- the frame ---------------------------------------------------------------

void MapEditorController::Update() {
  // ExitEditor lowers the active flag, so no more input is handled once the player has left.
  // Without a pivot the world has not been built yet.
  if (!IsEditorActive(context()) || !cameraPivot) return;
  const float dt = context().time().deltaTime;
  // While the map name is being typed, keys such as C and Delete belong to the text, so both
  // flight and the shortcuts below pause.
  const bool typing = mapNameInput && mapNameInput->isFocused();
  if (!typing) fly.Step(context(), dt);
  // Taps come after the flight step, so the ray starts from where the camera stands in this frame.
  HandleTaps();

  Input& in = context().Get<Input>();
  // The mouse and keys fly on a desktop: the sticks would only be in the way.
  if (in.touchSupported() != sticksShown_) {
    sticksShown_ = in.touchSupported();
    for (MapEditorVirtualJoystick* stick : {moveJoystick, lookJoystick})
      if (stick) stick->gameObject().SetActive(sticksShown_);
  }
  if (in.touchSupported() || typing) return;
  // Desktop shortcuts: the wheel scales the selected cube, number keys pick
  // a tool, C cycles the colour, Delete removes the selection.
  const float wheel = in.mouseScrollDelta().y;
  // Only the sign of the wheel counts: a frame with any scroll gives one step, however large the
  // delta.
  if (wheel > 0.0f) ScaleSelectedUp();
  if (wheel < 0.0f) ScaleSelectedDown();
  if (in.GetKeyDown(Key::Alpha1)) SetTool(MapEditorTool::Navigate);
  if (in.GetKeyDown(Key::Alpha2)) SetTool(MapEditorTool::Place);
  if (in.GetKeyDown(Key::Alpha3)) SetTool(MapEditorTool::Move);
  if (in.GetKeyDown(Key::Alpha4)) SetTool(MapEditorTool::Scale);
  if (in.GetKeyDown(Key::C)) CycleColor();
  if (in.GetKeyDown(Key::Delete)) DeleteSelected();
  // Escape closes the maps list, or leaves the editor as Menu does.
  if (in.GetKeyDown(Key::Escape)) {
    if (loadPanel && loadPanel->activeSelf())
      loadPanel->SetActive(false);
    else
      ExitEditor();
  }
}

// Finds at most one tap per frame and passes it to ProcessScreenTap. With touch support the mouse
// is not looked at, and presses on the interface are dropped so that a button does not also place
// a cube behind it.
void MapEditorController::HandleTaps() {
  if (currentTool == MapEditorTool::Navigate) return;
  Input& in = context().Get<Input>();
  UiSystem& ui = context().Get<UiSystem>();
  if (!in.touchSupported()) {
    if (in.GetMouseButtonDown(MouseButton::Left) && !ui.IsPointerOverUi(in.mousePosition()))
      ProcessScreenTap(in.mousePosition());
    return;
  }
  if (in.touchCount() == 0) return;
  // Only the first touch is used, and only in the frame it begins, so holding or dragging a finger
  // does not repeat the tool. The stick areas are tested as well as the interface, since a finger
  // there is steering.
  const Touch& t = in.GetTouch(0);
  if (t.phase != TouchPhase::Began) return;
  if ((moveJoystick && moveJoystick->Contains(t.position)) || (lookJoystick && lookJoystick->Contains(t.position)))
    return;
  if (ui.IsPointerOverUi(t.position)) return;
  ProcessScreenTap(t.position);
}

void MapEditorController::ProcessScreenTap(vec2 screenPos) {
  if (!editorCamera) return;
  Ray ray = editorCamera->ScreenPointToRay(screenPos);
  RaycastHit hit;
  // A ray that meets nothing within 200 units leaves the cubes and the selection as they were.
  if (!PhysicsWorld::Of(context()).Raycast(ray.origin, ray.direction, hit, 200.0f)) return;
  if (currentTool == MapEditorTool::Place) {
    PlaceBlockAt(hit.point, hit.normal);
    return;
  }
  if (currentTool != MapEditorTool::Move && currentTool != MapEditorTool::Scale) return;
  GameObject* g = hit.gameObject();
  // Searching the parents too lets a hit on a child object count as a hit on its cube. The ground
  // has no block, so tapping it with Move or Scale drops the selection.
  MapEditorBlock* block = g ? g->GetComponentInParent<MapEditorBlock>() : nullptr;
  if (!block) {
    SelectBlock(nullptr);
    return;
  }
  SelectBlock(block);
  if (currentTool == MapEditorTool::Scale) {
    ScaleSelectedUp();
  } else {
    // Moves the cube to the cell in front of the tapped face. A unit cube at the origin tapped on
    // top at (0.2, 0.5, 0.1) gets (0.2, 0.999, 0.1), which snaps to (0, 1, 0): one cell up.
    block->transform().SetPosition(SnapPosition(hit.point + kHalfCellOut * hit.normal));
  }
}

// ---- actions -------------------------------------------------------------------

vec3 MapEditorController::SnapPosition(const vec3& pos) {
  // Rounds each axis on its own to the nearest multiple of GridSize: (2.3, 0.999, -1.2) becomes
  // (2, 1, -1).
  return {mathf::Round(pos.x / GridSize) * GridSize, mathf::Round(pos.y / GridSize) * GridSize,
          mathf::Round(pos.z / GridSize) * GridSize};
}

void MapEditorController::PlaceBlockAt(const vec3& point, const vec3& normal) {
  // The step along the normal picks the cell beside the face. The side x = 0.5 of a unit cube at
  // the origin gives 0.999 and so cell 1, while the ground at y = 0 gives 0.499 and so cell 0.
  CreateBlock(SnapPosition(point + kHalfCellOut * normal), vec3(0.0f), vec3(1.0f), colorIndex);
  SetStatus(Tr("Куб поставлен."));
}

MapEditorBlock* MapEditorController::CreateBlock(const vec3& pos, const vec3& rotEuler, const vec3& scale,
                                                 int colorIdx) {
  CustomMapBlockData d;
  d.SetPosition(pos);
  d.SetRotation(rotEuler);
  d.SetScale(scale);
  d.colorIndex = colorIdx;
  MapEditorBlock* b = CustomMapBlockSpawner::SpawnBlock(blocksRoot, &d);
  if (b) b->colorIndex = colorIdx;
  return b;
}

void MapEditorController::SelectBlock(MapEditorBlock* block) {
  // The old cube gets its plain colour back before the new one is lightened. In this order,
  // tapping the selected cube again leaves it highlighted.
  if (MapEditorBlock* old = selectedBlock.get()) CustomMapBlockSpawner::ApplyColor(&old->gameObject(), old->colorIndex);
  selectedBlock = block;
  if (block) CustomMapBlockSpawner::ApplyHighlight(&block->gameObject(), block->colorIndex);
  SetStatus(Tr("Выбран куб. Режим: ") + std::string(Name(currentTool)));
}

void MapEditorController::ScaleSelectedUp() { ScaleSelected(0.25f); }
void MapEditorController::ScaleSelectedDown() { ScaleSelected(-0.25f); }

// Shared by the buttons, the wheel and the Scale tool's tap. It needs a selected cube and
// otherwise only shows a hint.
void MapEditorController::ScaleSelected(float step) {
  MapEditorBlock* b = selectedBlock.get();
  if (!b) {
    SetStatus(Tr("Выберите куб (тап по кубу)."));
    return;
  }
  // Each axis is stepped and clamped separately, so proportions can change at a limit: (8, 1, 1)
  // plus 0.25 becomes (8, 1.25, 1.25).
  vec3 s = glm::clamp(b->transform().localScale() + vec3(step), vec3(MinScale), vec3(MaxScale));
  b->transform().SetLocalScale(s);
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", s.x, s.y, s.z);
  SetStatus(Tr("Размер: ") + buf);
}

void MapEditorController::CycleColor() {
  // Wraps after the last table entry: 5 goes to (5 + 1) % 6 = 0. The status line below counts from
  // 1, so it then shows 1.
  colorIndex = (colorIndex + 1) % CustomMapBlockSpawner::kColorCount;
  if (MapEditorBlock* b = selectedBlock.get()) {
    // The index on the component is what ToData saves and the renderer's colour is what is seen,
    // so both are set.
    b->colorIndex = colorIndex;
    CustomMapBlockSpawner::ApplyColor(&b->gameObject(), colorIndex);
  }
  SetStatus(Tr("Цвет куба: ") + std::to_string(colorIndex + 1));
}

void MapEditorController::DeleteSelected() {
  MapEditorBlock* b = selectedBlock.get();
  if (!b) {
    SetStatus(Tr("Нет выбранного куба."));
    return;
  }
  // The cube is marked for destruction before the reference is dropped, as b was reached through
  // it.
  context().Destroy(&b->gameObject());
  selectedBlock = nullptr;
  SetStatus(Tr("Куб удалён."));
}

void MapEditorController::ClearAllBlocks() {
  CustomMapBlockSpawner::Clear(blocksRoot);
  selectedBlock = nullptr;
  SetStatus(Tr("Все кубы удалены."));
}

void MapEditorController::SetTool(MapEditorTool tool) {
  currentTool = tool;
  UpdateToolLabel();
}

void MapEditorController::UpdateToolLabel() {
  if (toolLabel) toolLabel->SetText(Tr("Режим: ") + Tr(ToolText(currentTool)));
}

void MapEditorController::SetStatus(const std::string& text) {
  // Does nothing before BuildInterface has made the label, so callers need no check of their own.
  if (statusLabel) statusLabel->SetText(text);
}

std::string MapEditorController::status() const { return statusLabel ? statusLabel->text : std::string(); }

// ---- maps ----------------------------------------------------------------------

std::vector<CustomMapBlockData> MapEditorController::CollectBlocks() const {
  std::vector<CustomMapBlockData> out;
  if (!blocksRoot) return out;
  out.reserve(blocksRoot->children().size());
  for (Transform* c : blocksRoot->children()) {
    // A cube deleted or cleared a moment ago can still be listed as a child; without this test it
    // would be saved again.
    if (c->gameObject().pendingDestroy()) continue;
    if (MapEditorBlock* b = c->gameObject().GetComponent<MapEditorBlock>()) out.push_back(b->ToData());
  }
  return out;
}

void MapEditorController::OnSaveClick() {
  // Reads the field directly, so a name still being typed counts even if the edit has not ended.
  // An empty field keeps the current name.
  if (mapNameInput && !mapNameInput->text.empty())
    currentMapName = CustomMapSaveManager::SanitizeName(mapNameInput->text);
  CustomMapSaveResult r = CustomMapSaveManager::SaveMap(Prefs(), currentMapName, CollectBlocks());
  if (!r.ok) {
    context().log().Warning("Map not saved: " + r.error);
    SetStatus(r.error);
    return;
  }
  // Shows the name actually used, which sanitizing may have changed from what was typed.
  if (mapNameInput) mapNameInput->SetTextWithoutNotify(currentMapName);
  SetStatus(Tr("Сохранено: ") + currentMapName);
}

void MapEditorController::OnTestMapClick() {
  // Saving comes first because the test scene is handed only a name, not the cubes. It can also
  // change currentMapName, which the next line reads.
  OnSaveClick();
  if (!MapEditorSceneLoader::PlayCustomMap(context(), currentMapName)) SetStatus("Custom maps work offline only.");
}

void MapEditorController::ExitEditor() {
  // Lowered here and not left to OnDestroy, so Update stops acting on input at once.
  context().Get<EditorState>().active = false;
  MapEditorSceneLoader::ReturnToMainMenu(context());
}

void MapEditorController::OnLoadPanelClick() {
  // Filled again on each opening, so maps saved since the last time are listed.
  RebuildLoadList();
  if (loadPanel) loadPanel->SetActive(true);
}

void MapEditorController::RebuildLoadList() {
  if (!loadListContainer) return;
  Context& ctx = context();
  // The old rows go first, or the new ones would be laid over them. Rows already marked for
  // destruction are left alone.
  for (Transform* c : loadListContainer->transform().children())
    if (!c->gameObject().pendingDestroy()) ctx.Destroy(&c->gameObject());
  const std::vector<std::string> names = CustomMapSaveManager::GetSavedMapNames(Prefs());
  RectTransform* content = loadListContainer->GetComponent<RectTransform>();
  if (names.empty()) {
    content->sizeDelta = vec2(0.0f, 44.0f);
    editor_ui::Label(ctx, "Empty", loadListContainer, Tr("Нет сохранённых карт"), 20.0f, vec2(0.5f, 1.0f),
                     vec2(400.0f, 44.0f), vec2(0.0f, -22.0f));
    return;
  }
  // The content is as tall as its rows, 44 each, which gives the scroll view its range: three maps
  // make 132.
  content->sizeDelta = vec2(0.0f, 44.0f * static_cast<float>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    // The lambdas below keep their own copy of the name, because the names vector ends with this
    // function.
    const std::string name = names[i];
    GameObject* row = ui::CreateElement(ctx, "Row_" + name, loadListContainer);
    // Rows hang from the top edge and are placed by their middle: row 0 at -22, row 1 at -66, row
    // 2 at -110.
    row->GetComponent<RectTransform>()->Place(vec2(0.5f, 1.0f), vec2(380.0f, 44.0f),
                                              vec2(0.0f, -22.0f - 44.0f * static_cast<float>(i)));
    Button* load = editor_ui::MakeButton(
        ctx, row, name, vec2(0.0f, 0.5f), vec2(0.0f),
        [this, name] {
          LoadMapByName(name);
          if (loadPanel) loadPanel->SetActive(false);
        },
        vec2(300.0f, 40.0f), "Load_" + name);
    (void)load;
    editor_ui::MakeButton(
        ctx, row, "X", vec2(1.0f, 0.5f), vec2(0.0f),
        [this, name] {
          // The map is deleted before the rebuild, because the list is read from the stored names
          // again.
          CustomMapSaveManager::DeleteMap(Prefs(), name);
          RebuildLoadList();
        },
        vec2(60.0f, 40.0f), "Delete_" + name);
  }
}

void MapEditorController::LoadMapByName(const std::string& name) {
  std::string error;
  CustomMapData map = CustomMapSaveManager::LoadMap(Prefs(), name, &error);
  if (!error.empty()) context().log().Warning("Custom map '" + name + "' is unreadable: " + error);
  // The name comes from the loaded data and not from the argument, so the field and the next save
  // use the name the map itself carries.
  currentMapName = map.mapName;
  if (mapNameInput) mapNameInput->SetTextWithoutNotify(currentMapName);
  LoadBlocks(map.blocks);
  SetStatus(Tr("Карта загружена: ") + currentMapName);
}

void MapEditorController::LoadBlocks(const std::vector<CustomMapBlockData>& blocks) {
  // Deselects while the old cubes still exist, so that selectedBlock does not point at one that
  // SpawnAll is about to destroy.
  SelectBlock(nullptr);
  CustomMapBlockSpawner::SpawnAll(blocksRoot, blocks);
}

}  // namespace roost
