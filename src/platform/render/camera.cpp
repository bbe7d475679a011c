/*
 * Converts points between world, viewport and screen and supplies the view and projection
 * matrices. World points go through camera space to the viewport and then through the camera's
 * rectangle to pixels; CameraPointFromViewport is the step the way back and the rays share.
 * Enabled cameras are registered with the render system, which is where main looks for them.
 */
#include "platform/render/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_system.h"

namespace roost {

ROOST_COMPONENT_IMPL(Camera)

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("depth", &Camera::depth)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("rect", &Camera::rect);
}

Camera* Camera::main(Context& ctx) {
  for (Camera* c : RenderSystem::For(ctx).cameras())
    if (c->gameObject().CompareTag(tag::MainCamera)) return c;
  return nullptr;
}

void Camera::OnEnable() { RenderSystem::For(context()).Register(this); }
void Camera::OnDisable() { RenderSystem::For(context()).Unregister(this); }

// At least 1 pixel, so that aspect never divides by zero for an empty rectangle or surface.
int Camera::pixelWidth() const {
  return std::max(1, static_cast<int>(std::lround(rect.z * static_cast<float>(context().screen().width))));
}
int Camera::pixelHeight() const {
  return std::max(1, static_cast<int>(std::lround(rect.w * static_cast<float>(context().screen().height))));
}
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

mat4 Camera::worldToCameraMatrix() const {
  // Camera space keeps the game's axes: x right, y up, z forward. Scale of
  // the camera's object does not distort the view.
  const Transform& t = transform();
  return glm::inverse(mathf::TRS(t.position(), t.rotation(), vec3(1.0f)));
}

mat4 Camera::projectionMatrix() const {
  // Keeps the near plane above 0 and the far plane beyond it, as the projection divides by their
  // difference.
  float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(glm::radians(mathf::Clamp(fieldOfView, 0.01f, 179.0f)), aspect(), n, f);
}

// With a 90 degree view, aspect 1 and a camera-space point (2, 0, 4), the half-angle tangent is 1,
// so x is 2 / 4 = 0.5 in -1..1 and 0.75 in the viewport. z keeps the true depth, also behind the
// camera.
vec3 Camera::WorldToViewportPoint(const vec3& world) const {
  vec3 c = vec3(worldToCameraMatrix() * vec4(world, 1.0f));
  vec2 ndc;
  if (orthographic) {
    ndc = vec2(c.x / (orthographicSize * aspect()), c.y / orthographicSize);
  } else {
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point in the camera's plane has no projection; keep it finite.
    float z = std::fabs(c.z) < 1e-6f ? (c.z < 0 ? -1e-6f : 1e-6f) : c.z;
    ndc = vec2(c.x / (z * t * aspect()), c.y / (z * t));
  }
  return vec3(ndc * 0.5f + 0.5f, c.z);
}

// For a rectangle covering the right half of an 800 pixel wide screen, viewport x 0.5 gives 400 +
// 0.5 * 400 = 600.
vec3 Camera::ViewportToScreenPoint(const vec3& vp) const {
  const Screen& s = context().screen();
  return vec3(rect.x * s.width + vp.x * pixelWidth(), rect.y * s.height + vp.y * pixelHeight(), vp.z);
}

vec3 Camera::ScreenToViewportPoint(const vec3& sp) const {
  const Screen& s = context().screen();
  return vec3((sp.x - rect.x * s.width) / pixelWidth(), (sp.y - rect.y * s.height) / pixelHeight(), sp.z);
}

vec3 Camera::WorldToScreenPoint(const vec3& world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

vec3 Camera::CameraPointFromViewport(const vec3& vp) const {
  vec2 ndc = vec2(vp) * 2.0f - 1.0f;
  if (orthographic) return vec3(ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, vp.z);
  float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  return vec3(ndc.x * t * aspect() * vp.z, ndc.y * t * vp.z, vp.z);
}

vec3 Camera::ViewportToWorldPoint(const vec3& vp) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * CameraPointFromViewport(vp);
}

vec3 Camera::ScreenToWorldPoint(const vec3& sp) const { return ViewportToWorldPoint(ScreenToViewportPoint(sp)); }

Ray Camera::ViewportPointToRay(const vec2& vp) const {
  const Transform& t = transform();
  vec3 nearPoint = CameraPointFromViewport(vec3(vp, nearClipPlane));
  // In perspective the near point, measured from the eye, is itself the direction. Orthographic
  // rays differ in origin alone.
  vec3 dir = orthographic ? mathf::kForward : nearPoint;
  return Ray(t.position() + t.rotation() * nearPoint, t.rotation() * dir);
}

Ray Camera::ScreenPointToRay(const vec2& sp) const {
  return ViewportPointToRay(vec2(ScreenToViewportPoint(vec3(sp, 0))));
}

}  // namespace roost
