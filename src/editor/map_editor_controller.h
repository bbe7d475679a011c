/*
 * Holds the editor's state and the actions on it. The scene pointers stay null until Start has
 * built the objects; after that buttons, desktop keys and taps all go through the same methods.
 * Cubes enter through CreateBlock or LoadBlocks, are edited through selectedBlock, and leave as
 * records through CollectBlocks.
 */
#pragma once
// The map editor scene: a flat ground, a light, a free-flying camera and an
// interface, all built here when the scene starts, in which the player
// places, moves, scales, colours and deletes unit cubes and saves them as a
// custom map.

#include <string>
#include <string_view>
#include <vector>

#include "editor/custom_map.h"
#include "editor/fly_camera.h"
#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class Camera;
class GameObject;
class InputField;
class MapEditorBlock;
class MapEditorVirtualJoystick;
class Text;
class Transform;

// The number keys 1 to 4 pick these in the same order. Navigate is the starting tool, and with it
// taps do nothing to the cubes.
enum class MapEditorTool : int { Navigate = 0, Place = 1, Move = 2, Scale = 3 };
std::string_view Name(MapEditorTool t);

class MapEditorController : public Component {
  ROOST_COMPONENT(MapEditorController)
 public:
  static constexpr float GridSize = 1.0f;
  static constexpr float MoveSpeed = FlyCamera::MoveSpeed;
  static constexpr float LookSensitivity = FlyCamera::LookSensitivity;
  // Limits per axis, applied by ScaleSelected. In steps of 0.25 a unit cube reaches the upper one
  // after 28 steps.
  static constexpr float MinScale = 0.25f;
  static constexpr float MaxScale = 8.0f;

  static MapEditorController* instance(Context& ctx);
  static bool IsEditorActive(Context& ctx);

  Transform* cameraPivot = nullptr;
  Camera* editorCamera = nullptr;
  Transform* blocksRoot = nullptr;
  // Weak because cubes are also destroyed elsewhere, as by CustomMapBlockSpawner::Clear. Fetch it
  // with get() and check for null before use.
  Weak<MapEditorBlock> selectedBlock;
  MapEditorTool currentTool = MapEditorTool::Navigate;
  MapEditorVirtualJoystick* moveJoystick = nullptr;
  MapEditorVirtualJoystick* lookJoystick = nullptr;
  FlyCamera fly;
  std::string currentMapName = "MyMap";
  GameObject* uiRoot = nullptr;
  InputField* mapNameInput = nullptr;
  Text* toolLabel = nullptr;
  Text* statusLabel = nullptr;
  GameObject* loadPanel = nullptr;
  GameObject* loadListContainer = nullptr;
  // Colour for the next placed cube. CycleColor advances it and gives it to the selected cube too;
  // selecting a cube does not change it.
  int colorIndex = 0;
  static void Describe(TypeBuilder<MapEditorController>& t);

  // Buttons.
  void OnSaveClick();
  void OnLoadPanelClick();
  void OnTestMapClick();
  void ExitEditor();
  void SetTool(MapEditorTool tool);
  void ScaleSelectedUp();
  void ScaleSelectedDown();
  void CycleColor();
  void DeleteSelected();
  void ClearAllBlocks();

  void LoadMapByName(const std::string& name);
  std::vector<CustomMapBlockData> CollectBlocks() const;
  void LoadBlocks(const std::vector<CustomMapBlockData>& blocks);
  void SelectBlock(MapEditorBlock* block);
  void PlaceBlockAt(const vec3& point, const vec3& normal);
  MapEditorBlock* CreateBlock(const vec3& pos, const vec3& rotEuler, const vec3& scale, int colorIdx);
  static vec3 SnapPosition(const vec3& pos);
  void ProcessScreenTap(vec2 screenPos);
  void SetStatus(const std::string& text);
  void UpdateToolLabel();
  std::string status() const;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void BuildWorld();
  void BuildInterface();
  void RebuildLoadList();
  void ScaleSelected(float step);
  void HandleTaps();
  // True once Awake has registered this object; OnDestroy undoes nothing without it.
  bool registered_ = false;
  bool sticksShown_ = true;  // the touch sticks, hidden on a desktop
};

}  // namespace roost
