/*
 * Adds a ranged value to the press and tint behaviour of the base control. Changes made through
 * the setters meet in Set, which decides whether listeners hear of them, while layout only reads
 * the value.
 */
#pragma once
// A value between a minimum and a maximum set by pressing or dragging along
// the slider; a fill rectangle and a handle show it.

#include <vector>

#include "platform/engine/event.h"
#include "platform/ui/layout.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_call.h"

namespace roost {

class RectTransform;

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Slider : public Selectable,
               public IDragHandler,
               public IInitializePotentialDragHandler,
               public ILayoutChildController {
  ROOST_COMPONENT(Slider)

 public:
  RectTransform* fillRect = nullptr;
  RectTransform* handleRect = nullptr;
  SliderDirection direction = SliderDirection::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  // Assigning this directly skips the clamping, rounding and events of SetValue.
  float value = 0.0f;
  std::vector<UiCall> onValueChangedCalls;  // authored as "onValueChanged"
  static void Describe(TypeBuilder<Slider>& t);

  Event<float> onValueChanged;

  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  // n is not limited here, because Set clamps the result: over 0 to 10, n = 1.2 asks for 12 and
  // stores 10.
  void SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * n); }

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnInitializePotentialDrag(PointerEventData&) override {}
  void LayoutChildren(RectTransform& self) override;

 private:
  void Set(float v, bool notify);
  void SetFromPointer(vec2 screenPoint);
  // Index into a vec2: 0 for x, 1 for y.
  int axis() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft ? 0 : 1;
  }
  // True when the minimum lies at the right or top end, against the direction in which local
  // coordinates grow.
  bool reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  }
};

}  // namespace roost
