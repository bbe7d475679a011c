/*
 * Places a group's children along one main axis and sizes them across the other. LayoutChildren
 * makes two passes, horizontal then vertical, and carries each child's resulting width into the
 * second. Total answers the size queries in LayoutMin and LayoutPreferred from the same children,
 * summing along the main axis and taking the largest across it.
 */
#include "platform/ui/box_layout_group.h"

#include <algorithm>

#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/rect_transform.h"

namespace roost {

ROOST_COMPONENT_IMPL(BoxLayoutGroup)

void BoxLayoutGroup::Describe(TypeBuilder<BoxLayoutGroup>& t) {
  t.Inherit<LayoutGroup>()
      .Field("spacing", &BoxLayoutGroup::spacing)
      .Field("childControlWidth", &BoxLayoutGroup::childControlWidth)
      .Field("childControlHeight", &BoxLayoutGroup::childControlHeight)
      .Field("childForceExpandWidth", &BoxLayoutGroup::childForceExpandWidth)
      .Field("childForceExpandHeight", &BoxLayoutGroup::childForceExpandHeight)
      .Field("reverseArrangement", &BoxLayoutGroup::reverseArrangement);
}

void BoxLayoutGroup::LayoutChildren(RectTransform& self) {
  std::vector<RectTransform*> kids = layout::Children(self);
  // Only placement depends on the order; Total sums or takes a maximum, so it needs no reversal.
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  if (kids.empty()) return;
  const int main = along();
  vec2 size = self.rectSize();
  // A width of -1 means not known yet; the horizontal pass fills in every entry before the
  // vertical pass reads it.
  std::vector<float> width(kids.size(), -1.0f);
  // Widths first: a wrapped text's height depends on the width it gets.
  for (int axis = 0; axis < 2; ++axis) {
    float inner = size[axis] - Padding(axis);
    bool control = Controls(axis), expand = Expands(axis);
    if (axis != main) {
      for (size_t i = 0; i < kids.size(); ++i) {
        GameObject& g = kids[i]->gameObject();
        float cross = axis == 1 ? width[i] : -1.0f;
        float s;
        if (control) {
          float min = layout::MinSize(g, axis), pref = layout::PreferredSize(g, axis, cross);
          float flex = std::max(layout::FlexibleSize(g, axis), expand ? 1.0f : 0.0f);
          // With inner 200, min 50 and preferred 120, the child gets 120, or all 200 once it is
          // flexible or force-expanded.
          s = mathf::Clamp(inner, min, flex > 0.0f ? inner : std::max(pref, 0.0f));
        } else {
          s = layout::CurrentSize(*kids[i], axis);
        }
        float pos = PaddingStart(axis) + (inner - s) * AlignFraction(axis);
        layout::SetChildAlongAxis(*kids[i], axis, pos, s);
        if (axis == 0) width[i] = s;
      }
      continue;
    }
    std::vector<float> mins(kids.size()), prefs(kids.size()), flexes(kids.size());
    // Padding is counted in the totals, so they compare with the full size of the group rather
    // than the inner one.
    float totalMin = Padding(axis), totalPref = Padding(axis), totalFlex = 0.0f;
    for (size_t i = 0; i < kids.size(); ++i) {
      GameObject& g = kids[i]->gameObject();
      float cross = axis == 1 ? width[i] : -1.0f;
      if (control) {
        mins[i] = layout::MinSize(g, axis);
        prefs[i] = std::max(layout::PreferredSize(g, axis, cross), 0.0f);
        flexes[i] = std::max(layout::FlexibleSize(g, axis), expand ? 1.0f : 0.0f);
      } else {
        // Equal minimum and preferred sizes keep an uncontrolled child's slot from shrinking; only
        // expansion can widen it.
        mins[i] = prefs[i] = layout::CurrentSize(*kids[i], axis);
        flexes[i] = expand ? 1.0f : 0.0f;
      }
      float gap = i > 0 ? spacing : 0.0f;
      totalMin += mins[i] + gap;
      totalPref += prefs[i] + gap;
      totalFlex += flexes[i];
    }
    float available = size[axis];
    // Two children of min 50 and preferred 100 with spacing 10 total 110 and 210. In 160 the blend
    // is 0.5, so each slot is 75. Equal totals skip the division by zero.
    float minToPref = totalPref != totalMin ? mathf::Clamp01((available - totalMin) / (totalPref - totalMin)) : 0.0f;
    // In 310 the same pair, each with flex 1, shares the spare 100 and gets slots of 150.
    float perFlex = (available > totalPref && totalFlex > 0.0f) ? (available - totalPref) / totalFlex : 0.0f;
    float pos = PaddingStart(axis);
    // Alignment moves the whole run only when nothing is flexible, since flexible slots already
    // use up the spare room.
    if (totalFlex == 0.0f && totalPref < available) pos += (available - totalPref) * AlignFraction(axis);
    for (size_t i = 0; i < kids.size(); ++i) {
      float slot = mathf::LerpUnclamped(mins[i], prefs[i], minToPref) + flexes[i] * perFlex;
      if (control) {
        layout::SetChildAlongAxis(*kids[i], axis, pos, slot);
      } else {
        float own = layout::CurrentSize(*kids[i], axis);
        // The child keeps its own size and is aligned inside its slot: 100 in a slot of 150 at
        // fraction 0.5 starts 25 in.
        layout::SetChildAlongAxis(*kids[i], axis, pos + (slot - own) * AlignFraction(axis), own);
      }
      if (axis == 0) width[i] = control ? slot : layout::CurrentSize(*kids[i], axis);
      pos += slot + spacing;
    }
  }
}

float BoxLayoutGroup::Total(int axis, float cross, bool preferred) {
  RectTransform* self = gameObject().GetComponent<RectTransform>();
  if (!self) return 0.0f;
  std::vector<RectTransform*> kids = layout::Children(*self);
  float total = 0.0f;
  // The cross size is a width, hence the horizontal padding; a negative one stays -1, meaning
  // unknown.
  float innerCross = cross >= 0.0f ? cross - Padding(0) : -1.0f;
  for (size_t i = 0; i < kids.size(); ++i) {
    GameObject& g = kids[i]->gameObject();
    float childCross = axis == 1 && childControlWidth ? innerCross : -1.0f;
    float s = Controls(axis) ? (preferred ? layout::PreferredSize(g, axis, childCross) : layout::MinSize(g, axis))
                             : layout::CurrentSize(*kids[i], axis);
    // A negative answer means no preference and must not reduce the sum.
    s = std::max(s, 0.0f);
    if (axis == along())
      total += s + (i > 0 ? spacing : 0.0f);
    else
      total = std::max(total, s);
  }
  return total + Padding(axis);
}

float BoxLayoutGroup::LayoutMin(int axis) { return Total(axis, -1.0f, false); }
float BoxLayoutGroup::LayoutPreferred(int axis, float cross) { return Total(axis, cross, true); }

}  // namespace roost
