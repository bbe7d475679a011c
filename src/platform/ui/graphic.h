#pragma once
// Something an interface draws in its rectangle: a colour, whether touches
// stop at it, and a tint the selectable controls set for their visual state
// (it multiplies the colour without changing it).

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class RectTransform;
struct UiDrawContext;
struct UiElement;

class Graphic : public Component {
  ROOST_COMPONENT(Graphic)

 public:
  Color color{1.0f, 1.0f, 1.0f, 1.0f};
  bool raycastTarget = true;
  static void Describe(TypeBuilder<Graphic>& t);

  Color tint{1.0f, 1.0f, 1.0f, 1.0f};

  RectTransform* rectTransform() const;
  void SetAlpha(float a) { color.w = a; }
  // The colour to draw with: colour x tint x the canvas groups' alpha.
  Color DrawColor(float groupAlpha) const;

  virtual void Draw(const UiDrawContext&, const UiElement&) {}
  // Natural size for layout groups and size fitters; height may depend on
  // the width it gets (wrapped text). Negative: no preference.
  virtual float PreferredWidth() { return -1.0f; }
  virtual float PreferredHeight(float /*width*/) { return -1.0f; }
};

}  // namespace roost
