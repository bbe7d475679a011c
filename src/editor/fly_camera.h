#pragma once
// The free-flying camera of the editor and the custom map scene: a pivot
// turned by yaw and pitch and moved over the ground plane, steered by the
// two joysticks and, on a desktop, by the mouse (right button held) and the
// WASD / arrow keys.

#include "platform/engine/mathf.h"

namespace roost {

class Context;
class MapEditorVirtualJoystick;
class Transform;

struct FlyCamera {
  static constexpr float MoveSpeed = 8.0f;
  static constexpr float LookSensitivity = 2.2f;

  Transform* pivot = nullptr;
  MapEditorVirtualJoystick* moveJoystick = nullptr;
  MapEditorVirtualJoystick* lookJoystick = nullptr;
  float yaw = 0.0f;
  float pitch = 15.0f;
  bool verticalKeys = false;  // Q / E move down / up

  // The pivot's rotation from yaw and pitch.
  void ApplyRotation();
  // One frame of input.
  void Step(Context& ctx, float dt);
  // Turning and moving with given inputs (tests and scripts use it directly).
  void Steer(vec2 look, vec2 move, float dt);
};

}  // namespace roost
