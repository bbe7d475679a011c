#pragma once
// The custom map scene: a saved map's cubes on a ground, seen through a
// free-flying camera, with buttons back to the editor and to the menu.
// Everything is built here when the scene starts.

#include "editor/fly_camera.h"
#include "platform/engine/component.h"

namespace roost {

class Camera;
class MapEditorVirtualJoystick;
class Text;
class Transform;

class MapCustomSceneController : public Component {
  ROOST_COMPONENT(MapCustomSceneController)
 public:
  static constexpr float MoveSpeed = FlyCamera::MoveSpeed;
  static constexpr float LookSensitivity = FlyCamera::LookSensitivity;

  Transform* cameraPivot = nullptr;
  Camera* playCamera = nullptr;
  Transform* blocksRoot = nullptr;
  MapEditorVirtualJoystick* moveJoystick = nullptr;
  MapEditorVirtualJoystick* lookJoystick = nullptr;
  FlyCamera fly;
  Text* titleLabel = nullptr;
  static void Describe(TypeBuilder<MapCustomSceneController>& t);

  void OnEditorClick();
  void OnMenuClick();

  void Start() override;
  void Update() override;

 private:
  void BuildWorld();
  void BuildInterface();
  void LoadMap();
};

}  // namespace roost
