#pragma once
// Children laid out in a column, top to bottom.

#include "platform/ui/box_layout_group.h"

namespace roost {

class VerticalLayoutGroup : public BoxLayoutGroup {
  ROOST_COMPONENT(VerticalLayoutGroup)

 public:
  static void Describe(TypeBuilder<VerticalLayoutGroup>& t);

 protected:
  int along() const override { return 1; }
};

}  // namespace roost
