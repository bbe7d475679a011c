/*
 * Presses and drags both end in DragTo, which turns a screen point into a handle offset and a
 * normalised output. Release and disabling both go through ResetJoystick, which recentres the
 * handle and zeroes the output.
 */
#include "editor/map_editor_joystick.h"

#include "platform/engine/type_registry.h"
#include "platform/ui/rect_transform.h"

namespace roost {

ROOST_COMPONENT_IMPL(MapEditorVirtualJoystick)

void MapEditorVirtualJoystick::Describe(TypeBuilder<MapEditorVirtualJoystick>& t) {
  t.Field("maxRadius", &MapEditorVirtualJoystick::maxRadius);
}

bool MapEditorVirtualJoystick::Contains(vec2 screenPoint) const {
  return background && background->ContainsScreenPoint(screenPoint);
}

void MapEditorVirtualJoystick::ResetJoystick() {
  active = false;
  output = vec2(0.0f);
  if (handle) handle->anchoredPosition = vec2(0.0f);
}

void MapEditorVirtualJoystick::OnPointerDown(PointerEventData& e) {
  active = true;
  DragTo(e.position);
}

void MapEditorVirtualJoystick::OnDrag(PointerEventData& e) {
  if (active) DragTo(e.position);
}

void MapEditorVirtualJoystick::OnPointerUp(PointerEventData&) { ResetJoystick(); }

void MapEditorVirtualJoystick::DragTo(vec2 screenPoint) {
  if (!background || maxRadius <= 0.0f) return;
  // Local coordinates with the origin at the background's centre.
  vec2 p = background->ScreenToLocal(screenPoint) - (background->rectMin() + background->rectSize() * 0.5f);
  const float len = glm::length(p);
  // Scaling the whole vector keeps its direction: with maxRadius 80, an offset of (120, 160) has
  // length 200 and becomes (48, 64), for an output of (0.6, 0.8).
  if (len > maxRadius) p *= maxRadius / len;
  if (handle) handle->anchoredPosition = p;
  output = glm::clamp(p / maxRadius, vec2(-1.0f), vec2(1.0f));
}

}  // namespace roost
