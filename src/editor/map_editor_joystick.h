#pragma once
// An on-screen stick of the editor and the custom map scene: pressing and
// dragging inside its background moves the handle, held inside a circle of
// `maxRadius`; `Output` is the handle's offset over that radius.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"
#include "platform/ui/pointer_events.h"

namespace roost {

class RectTransform;

class MapEditorVirtualJoystick : public Component,
                                 public IPointerDownHandler,
                                 public IDragHandler,
                                 public IPointerUpHandler {
  ROOST_COMPONENT(MapEditorVirtualJoystick)
 public:
  RectTransform* handle = nullptr;
  RectTransform* background = nullptr;
  float maxRadius = 80.0f;
  vec2 output{0.0f};
  bool active = false;
  static void Describe(TypeBuilder<MapEditorVirtualJoystick>& t);

  vec2 Output() const { return output; }
  // Whether a screen point lies in the background (taps there never act on the world).
  bool Contains(vec2 screenPoint) const;
  void ResetJoystick();

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnDisable() override { ResetJoystick(); }

 private:
  void DragTo(vec2 screenPoint);
};

}  // namespace roost
