#pragma once
// Clips everything below it to its rectangle, for drawing and for touches
// (the viewport of a scroll view).

#include "platform/engine/component.h"

namespace roost {

class RectMask : public Component {
  ROOST_COMPONENT(RectMask)
};

}  // namespace roost
