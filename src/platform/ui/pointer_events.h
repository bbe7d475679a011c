#pragma once
// Pointer callbacks of the interface. A component takes part by also
// deriving from the handler interfaces it cares about:
//
//   class FireButton : public Component, public IPointerDownHandler, public IPointerUpHandler {...};
//
// An event goes to the topmost graphic under the pointer and climbs its
// parents to the first object with an enabled component that handles it.

#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class GameObject;

struct PointerEventData {
  static constexpr int kMousePointerId = -1;

  int pointerId = kMousePointerId;  // a finger id, or the mouse
  vec2 position{0.0f};
  vec2 delta{0.0f};
  vec2 pressPosition{0.0f};
  vec2 scrollDelta{0.0f};
  int clickCount = 0;
  double clickTime = -1.0;
  bool dragging = false;
  bool eligibleForClick = false;
  Weak<GameObject> pointerEnter;     // the object the pointer is over
  Weak<GameObject> pointerPress;     // the object that took the press
  Weak<GameObject> rawPointerPress;  // the graphic pressed, handler or not
  Weak<GameObject> pointerDrag;      // the object being dragged
  GameObject* currentRaycast = nullptr;

  bool isTouch() const { return pointerId != kMousePointerId; }
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
// Selection: the control that takes the keyboard (an input field being typed
// into). Pressing elsewhere deselects it.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

}  // namespace roost
