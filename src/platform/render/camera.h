#pragma once
// A view into the scene. Screen points are in pixels from the bottom-left
// corner of the drawing surface (the way touches and the mouse are given);
// viewport points run 0..1 across the camera's rectangle, and their z is the
// distance in front of the camera along its forward axis, below 0 for points
// behind it.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"
#include "platform/engine/ray.h"
#include "platform/render/render_frame.h"

namespace roost {

class Context;

class Camera : public Component {
  ROOST_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  int cullingMask = -1;  // bit per layer
  float depth = 0.0f;    // cameras draw in increasing depth
  Color backgroundColor{0.53f, 0.72f, 0.90f, 1.0f};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height as fractions of the screen

  // The enabled camera tagged "MainCamera" (the first one), or null.
  static Camera* main(Context& ctx);

  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;
  mat4 worldToCameraMatrix() const;
  mat4 projectionMatrix() const;

  vec3 WorldToViewportPoint(const vec3& world) const;
  vec3 WorldToScreenPoint(const vec3& world) const;
  // z is the distance in front of the camera.
  vec3 ViewportToWorldPoint(const vec3& viewport) const;
  vec3 ScreenToWorldPoint(const vec3& screen) const;
  vec3 ScreenToViewportPoint(const vec3& screen) const;
  vec3 ViewportToScreenPoint(const vec3& viewport) const;
  // A ray from the near plane through the point (for an orthographic camera
  // every ray runs along the camera's forward axis).
  Ray ViewportPointToRay(const vec2& viewport) const;
  Ray ScreenPointToRay(const vec2& screen) const;
  Ray ScreenPointToRay(const vec3& screen) const { return ScreenPointToRay(vec2(screen)); }

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<Camera>& t);

 private:
  vec3 CameraPointFromViewport(const vec3& viewport) const;
};

}  // namespace roost
