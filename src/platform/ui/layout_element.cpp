/*
 * Registers the size overrides as named fields. The layout functions read them first: zero or more
 * is used, while a negative value falls through to the object's own content.
 */
#include "platform/ui/layout_element.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(LayoutElement)

void LayoutElement::Describe(TypeBuilder<LayoutElement>& t) {
  t.Field("ignoreLayout", &LayoutElement::ignoreLayout)
      .Field("minWidth", &LayoutElement::minWidth)
      .Field("minHeight", &LayoutElement::minHeight)
      .Field("preferredWidth", &LayoutElement::preferredWidth)
      .Field("preferredHeight", &LayoutElement::preferredHeight)
      .Field("flexibleWidth", &LayoutElement::flexibleWidth)
      .Field("flexibleHeight", &LayoutElement::flexibleHeight);
}

}  // namespace roost
