#pragma once
// Children laid out in a row, left to right.

#include "platform/ui/box_layout_group.h"

namespace roost {

class HorizontalLayoutGroup : public BoxLayoutGroup {
  ROOST_COMPONENT(HorizontalLayoutGroup)

 public:
  static void Describe(TypeBuilder<HorizontalLayoutGroup>& t);

 protected:
  int along() const override { return 0; }
};

}  // namespace roost
