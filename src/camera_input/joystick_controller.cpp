#include "camera_input/joystick_controller.h"

#include "camera_input/joystick_listener.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace roost {

ROOST_COMPONENT_IMPL(JoystickController)

void JoystickController::Describe(TypeBuilder<JoystickController>& t) {
  t.Field("joystickPoint", &JoystickController::joystickPoint)
      .Field("joystickRect", &JoystickController::joystickRect)
      .Method("OnTouchDown", &JoystickController::OnTouchDown)
      .Method("OnTouchUp", &JoystickController::OnTouchUp)
      .Method("StopActions", &JoystickController::StopActions);
}

void JoystickController::Start() {
  // The deflection is the squared pixel distance times k0 = 1, clamped: the
  // stick is a direction pad at full speed, whatever the screen.
  k0 = 1.0f;
  if (joystickRect) joystickRect->SetActive(false);
  if (joystickPoint) joystickPoint->SetActive(false);
}

void JoystickController::OnPointerDown(PointerEventData&) { OnTouchDown(); }
void JoystickController::OnPointerUp(PointerEventData&) { OnTouchUp(); }

void JoystickController::OnTouchDown() {
  Input& in = context().Get<Input>();
  if (!in.touchSupported()) {
    touchStartPos = touchCurrentPos = in.mousePosition();
    isActive = true;
  } else if (fingerId < 0) {
    for (const Touch& t : in.touches()) {
      if (t.phase != TouchPhase::Began || !DoesContainPoint(t.position)) continue;
      touchStartPos = touchCurrentPos = t.position;
      fingerId = t.fingerId;
      isActive = true;
      break;
    }
  }
  if (!isActive) return;
  if (joystickRect) {
    joystickRect->SetActive(true);
    PlaceGraphic(joystickRect, touchStartPos);
  }
  if (joystickPoint) joystickPoint->SetActive(true);
  PlaceGraphic(joystickPoint, touchStartPos);
}

void JoystickController::OnTouchUp() { StopActions(); }

void JoystickController::StopActions() {
  isActive = false;
  fingerId = -1;
  delta = vec2(0.0f);
  k = 0.0f;
  Send(vec2(0.0f));
  PlaceGraphic(joystickPoint, touchStartPos);
  if (joystickRect) joystickRect->SetActive(false);
  if (joystickPoint) joystickPoint->SetActive(false);
}

bool JoystickController::DoesContainPoint(vec2 p) {
  auto* rt = gameObject().GetComponent<RectTransform>();
  return !rt || rt->ContainsScreenPoint(p);
}

void JoystickController::Update() {
  Input& in = context().Get<Input>();
  if (!isActive) {
    // A phone's stick rests at zero; a desktop steers with the keys. Zero is
    // sent once when the keys let go, so a bot or a script steering the
    // character directly is not overwritten every frame.
    vec2 keys = in.touchSupported() ? vec2(0.0f) : vec2(in.GetAxisRaw("Horizontal"), in.GetAxisRaw("Vertical"));
    // A gamepad's left stick walks beside the keys.
    if (const Gamepad* pad = context().TryGet<Gamepad>()) keys += pad->leftStick();
    if (glm::dot(keys, keys) > 1.0f) keys = glm::normalize(keys);
    if (keys != vec2(0.0f) || lastKeys_ != vec2(0.0f)) Send(keys);
    lastKeys_ = keys;
    return;
  }
  if (in.touchSupported()) {
    const Touch* t = in.FindTouch(fingerId);
    if (!t) return StopActions();
    touchCurrentPos = t->position;
  } else {
    touchCurrentPos = in.mousePosition();
  }
  PlaceGraphic(joystickPoint, touchCurrentPos);
  const vec2 d = touchCurrentPos - touchStartPos;
  k = mathf::Clamp(k0 * glm::dot(d, d), 0.0f, 1.0f);
  const float len = glm::length(d);
  delta = len < 1e-5f ? vec2(0.0f) : d / len;
  Send(delta * k);
}

void JoystickController::Send(vec2 v) {
  if (myInputListener) myInputListener->SetDelta(v);
}

void JoystickController::PlaceGraphic(GameObject* g, vec2 screenPoint) {
  if (!g) return;
  auto* rt = g->GetComponent<RectTransform>();
  Transform* parent = g->transform().parent();
  auto* area = parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
  if (!rt || !area) return;
  // Anchored at the parent's lower-left corner, so the position is simply
  // the point inside the parent.
  rt->anchorMin = rt->anchorMax = vec2(0.0f);
  rt->anchoredPosition = area->ScreenToLocal(screenPoint) - area->rectMin();
}

}  // namespace roost
