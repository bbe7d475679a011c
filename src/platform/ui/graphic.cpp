/*
 * Supplies the described fields, rectangle lookup and final colour that graphics share.
 */
#include "platform/ui/graphic.h"

#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/rect_transform.h"

namespace roost {

ROOST_COMPONENT_IMPL(Graphic)

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

RectTransform* Graphic::rectTransform() const { return gameObject().GetComponent<RectTransform>(); }

Color Graphic::DrawColor(float groupAlpha) const {
  Color c = color * tint;
  // Group alpha scales only the copy's alpha: 0.5 under a group at 0.5 draws at 0.25.
  c.w *= groupAlpha;
  return c;
}

}  // namespace roost
