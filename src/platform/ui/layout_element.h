#pragma once
// Overrides the sizes an element asks of its layout group. Negative values
// leave a size to the element's own content.

#include "platform/engine/component.h"

namespace roost {

class LayoutElement : public Component {
  ROOST_COMPONENT(LayoutElement)

 public:
  bool ignoreLayout = false;
  float minWidth = -1.0f;
  float minHeight = -1.0f;
  float preferredWidth = -1.0f;
  float preferredHeight = -1.0f;
  float flexibleWidth = -1.0f;
  float flexibleHeight = -1.0f;
  static void Describe(TypeBuilder<LayoutElement>& t);
};

}  // namespace roost
