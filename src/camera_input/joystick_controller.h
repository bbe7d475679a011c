#pragma once
// The floating movement stick: pressing anywhere in its area puts the stick
// under the finger, and dragging steers in that direction at full speed
// (one pixel is enough). Without a finger on a desktop the keyboard axes
// ("Horizontal", "Vertical": WASD and the arrows) steer instead.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"
#include "platform/ui/pointer_events.h"

namespace roost {

class IJoystickListener;

class JoystickController : public Component, public IPointerDownHandler, public IPointerUpHandler {
  ROOST_COMPONENT(JoystickController)
 public:
  GameObject* joystickPoint = nullptr;  // the knob
  GameObject* joystickRect = nullptr;   // the stick graphic
  IJoystickListener* myInputListener = nullptr;
  vec2 touchStartPos{0.0f}, touchCurrentPos{0.0f}, delta{0.0f};
  bool isActive = false;
  float k0 = 1.0f, k = 0.0f;
  int fingerId = -1;
  static void Describe(TypeBuilder<JoystickController>& t);

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnTouchDown();
  void OnTouchUp();
  void StopActions();
  bool DoesContainPoint(vec2 screenPoint);

  void Start() override;
  void Update() override;

 private:
  void Send(vec2 v);
  vec2 lastKeys_{0.0f};
  void PlaceGraphic(GameObject* g, vec2 screenPoint);
};

}  // namespace roost
