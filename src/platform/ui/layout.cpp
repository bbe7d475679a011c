/*
 * Answers what size an object asks for and writes the rectangles that layout groups choose. A size
 * is taken from an enabled LayoutElement if it sets one, else from the object's first enabled
 * layout source; preferred sizes fall back further to its graphics. Groups call Children to list
 * what they arrange, then SetChildAlongAxis once per axis.
 */
#include "platform/ui/layout.h"

#include "platform/engine/object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_transform.h"

namespace roost::layout {

namespace {

const LayoutElement* Element(GameObject& g) {
  const LayoutElement* e = g.GetComponent<LayoutElement>();
  // A disabled element counts as absent, so its ignoreLayout flag has no effect either.
  return e && e->enabled() ? e : nullptr;
}

ILayoutSource* Source(GameObject& g) {
  for (auto& c : g.components())
    if (!c->destroyed() && c->enabled())
      if (auto* s = ComponentCast<ILayoutSource>(c.get())) return s;
  return nullptr;
}

}  // namespace

float MinSize(GameObject& g, int axis) {
  if (const LayoutElement* e = Element(g)) {
    float v = axis == 0 ? e->minWidth : e->minHeight;
    if (v >= 0.0f) return v;
  }
  if (ILayoutSource* s = Source(g)) return s->LayoutMin(axis);
  return 0.0f;
}

float PreferredSize(GameObject& g, int axis, float cross) {
  float min = MinSize(g, axis);
  if (const LayoutElement* e = Element(g)) {
    float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    // The minimum wins over a smaller wish: minimum 50 and preferred 30 give 50.
    if (v >= 0.0f) return std::max(min, v);
  }
  if (ILayoutSource* s = Source(g)) return std::max(min, s->LayoutPreferred(axis, cross));
  // Starts negative so that graphics with no natural size leave the minimum standing; with several
  // graphics the largest counts.
  float best = -1.0f;
  for (auto& c : g.components()) {
    if (c->destroyed() || !c->enabled()) continue;
    if (auto* gr = ComponentCast<Graphic>(c.get()))
      best = std::max(best, axis == 0 ? gr->PreferredWidth() : gr->PreferredHeight(cross));
  }
  return std::max(min, best);
}

float FlexibleSize(GameObject& g, int axis) {
  if (const LayoutElement* e = Element(g)) {
    float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (v >= 0.0f) return v;
  }
  if (ILayoutSource* s = Source(g)) return s->LayoutFlexible(axis);
  return 0.0f;
}

std::vector<RectTransform*> Children(RectTransform& parent) {
  std::vector<RectTransform*> out;
  for (Transform* t : parent.transform().children()) {
    GameObject& g = t->gameObject();
    if (!g.activeSelf() || g.pendingDestroy()) continue;
    RectTransform* rt = g.GetComponent<RectTransform>();
    if (!rt) continue;
    const LayoutElement* e = Element(g);
    if (e && e->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
  float corner = axis == 0 ? 0.0f : 1.0f;
  // With both anchors on one point, sizeDelta is the size itself.
  child.anchorMin[axis] = child.anchorMax[axis] = corner;
  child.sizeDelta[axis] = size;
  if (axis == 0)
    child.anchoredPosition.x = pos + size * child.pivot.x;
  else
    child.anchoredPosition.y = -pos - size * (1.0f - child.pivot.y);
}

float CurrentSize(const RectTransform& child, int axis) {
  // Between separate anchors sizeDelta is just an offset from the stretched span, so the size
  // comes from the computed rectangle once there has been a layout.
  if (child.anchorMin[axis] == child.anchorMax[axis]) return child.sizeDelta[axis];
  return child.layoutFrame() >= 0 ? child.rectSize()[axis] : child.sizeDelta[axis];
}

}  // namespace roost::layout
