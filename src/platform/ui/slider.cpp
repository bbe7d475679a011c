/*
 * Turns pointer positions into a value and the value into anchors. A press or drag is measured
 * along the area the handle slides in, becomes a 0..1 fraction and passes through Set, which
 * limits it and raises the events. Layout later reads the value back to place the fill and the
 * handle, so no pointer code moves them itself.
 */
#include "platform/ui/slider.h"

#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/rect_transform.h"

namespace roost {

ROOST_COMPONENT_IMPL(Slider)

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Inherit<Selectable>()
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("direction", &Slider::direction)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("value", &Slider::value)
      .Field("onValueChanged", &Slider::onValueChangedCalls);
}

float Slider::normalizedValue() const {
  // An empty range has no fraction to give and would divide by zero.
  if (maxValue == minValue) return 0.0f;
  return mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::Set(float v, bool notify) {
  // Sorted first, so a range authored with its minimum above its maximum still clamps.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  if (v == value) return;
  value = v;
  if (!notify) return;
  // A listener may destroy this object, so the authored calls run only if the weak handle still
  // holds.
  Weak<GameObject> self(&gameObject());
  onValueChanged.Raise(value);
  if (self) InvokeCalls(onValueChangedCalls, gameObject());
}

void Slider::SetFromPointer(vec2 p) {
  // The handle slides over its parent's rectangle (or the fill's, or ours).
  RectTransform* area = nullptr;
  for (RectTransform* r : {handleRect, fillRect})
    if (r && r->transform().parent()) {
      area = r->transform().parent()->gameObject().GetComponent<RectTransform>();
      if (area) break;
    }
  if (!area) area = gameObject().GetComponent<RectTransform>();
  if (!area || area->rectSize()[axis()] <= 0.0f) return;
  vec2 local = area->ScreenToLocal(p) - area->rectMin();
  float n = mathf::Clamp01(local[axis()] / area->rectSize()[axis()]);
  // With RightToLeft over 0 to 10, a press a quarter of the way from the left gives n = 0.25, then
  // 0.75, and the value 7.5.
  SetNormalizedValue(reversed() ? 1.0f - n : n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::LayoutChildren(RectTransform&) {
  float n = normalizedValue();
  int a = axis();
  if (fillRect) {
    fillRect->anchorMin = vec2(0.0f);
    fillRect->anchorMax = vec2(1.0f);
    // Only the end away from the minimum moves: at n = 0.3 the fill spans 0 to 0.3, or 0.7 to 1
    // when reversed.
    if (reversed())
      fillRect->anchorMin[a] = 1.0f - n;
    else
      fillRect->anchorMax[a] = n;
  }
  if (handleRect) {
    handleRect->anchorMin = vec2(0.0f);
    handleRect->anchorMax = vec2(1.0f);
    handleRect->anchorMin[a] = handleRect->anchorMax[a] = reversed() ? 1.0f - n : n;
  }
}

}  // namespace roost
