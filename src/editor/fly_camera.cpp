/*
 * Gathers joystick, mouse and key input into a look and a move vector and applies them to the
 * pivot. Step collects the input and passes it to Steer, which turns first and then moves along
 * the new heading. Without joysticks their share is zero.
 */
#include "editor/fly_camera.h"

#include <algorithm>

#include "editor/map_editor_joystick.h"
#include "platform/engine/context.h"
#include "platform/engine/transform.h"
#include "platform/input/input.h"

namespace roost {

void FlyCamera::ApplyRotation() {
  if (pivot) pivot->SetRotation(mathf::Euler(pitch, yaw, 0.0f));
}

void FlyCamera::Step(Context& ctx, float dt) {
  vec2 look = lookJoystick ? lookJoystick->Output() : vec2(0.0f);
  vec2 move = moveJoystick ? moveJoystick->Output() : vec2(0.0f);
  Input& in = ctx.Get<Input>();
  if (!in.touchSupported()) {
    // Mouse look only while the right button is held, so the pointer stays
    // free for the interface and for placing cubes.
    if (in.GetMouseButton(MouseButton::Right)) look += vec2(in.GetAxis("Mouse X"), in.GetAxis("Mouse Y")) * 0.35f;
    move += vec2(in.GetAxisRaw("Horizontal"), in.GetAxisRaw("Vertical"));
    if (verticalKeys && pivot) {
      float up = (in.GetKey(Key::E) ? 1.0f : 0.0f) - (in.GetKey(Key::Q) ? 1.0f : 0.0f);
      if (up != 0.0f) pivot->SetPosition(pivot->position() + vec3(0.0f, up * MoveSpeed * dt, 0.0f));
    }
  }
  Steer(look, move, dt);
}

void FlyCamera::Steer(vec2 look, vec2 move, float dt) {
  // Full deflection turns 2.2 * 80 = 176 degrees a second.
  yaw += look.x * LookSensitivity * 80.0f * dt;
  pitch -= look.y * LookSensitivity * 80.0f * dt;
  pitch = std::clamp(pitch, -85.0f, 85.0f);
  ApplyRotation();
  if (!pivot) return;
  vec3 full = pivot->forward();
  vec3 forward(full.x, 0.0f, full.z);
  // The flattened length is the cosine of the pitch: at the 85 degree limit it is 0.087, so
  // movement follows the true view direction there.
  if (glm::length(forward) < 0.1f) forward = full;
  const float len = glm::length(forward);
  forward = len > 0.00001f ? forward / len : vec3(0.0f);
  const vec3 right = glm::cross(mathf::kUp, forward);
  pivot->SetPosition(pivot->position() + (move.y * forward + move.x * right) * MoveSpeed * dt);
}

}  // namespace roost
