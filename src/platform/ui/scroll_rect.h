#pragma once
// A view that scrolls its content (a direct child of the viewport) by drags
// and the mouse wheel: content larger than the viewport can be moved until
// its edges meet the viewport's; elastic content springs back from beyond,
// clamped content stops there, and a released drag glides on and slows down.

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/ui/pointer_events.h"

namespace roost {

class RectTransform;

enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  ROOST_COMPONENT(ScrollRect)

 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // defaults to this object
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 20.0f;  // canvas units per wheel notch
  static void Describe(TypeBuilder<ScrollRect>& t);

  Event<vec2> onValueChanged;

  // 0..1 per axis: 0 shows the left / bottom end, 1 the right / top end.
  vec2 normalizedPosition() const;
  void SetNormalizedPosition(vec2 n);
  vec2 velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }
  void StopMovement() { velocity_ = vec2(0.0f); }

  void LateUpdate() override;
  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  struct Bounds {
    vec2 min{0.0f}, max{0.0f};
  };
  RectTransform* View() const;
  bool Ready() const;
  // Viewport and content in the viewport's own space, from the anchored
  // position as it is now (not as the last layout saw it).
  Bounds ViewBounds() const;
  Bounds ContentBounds(vec2 anchoredPosition) const;
  vec2 Offset(vec2 anchoredPosition) const;
  void Move(vec2 anchoredPosition);

  vec2 velocity_{0.0f};
  vec2 pointerStart_{0.0f};
  vec2 contentStart_{0.0f};
  vec2 prevPosition_{0.0f};
  bool dragging_ = false;
  vec2 springVelocity_{0.0f};
};

}  // namespace roost
