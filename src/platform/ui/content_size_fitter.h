#pragma once
// Sizes its own rectangle to what its content asks for (a list's content
// inside a scroll view, a label that grows with its text).

#include "platform/engine/component.h"
#include "platform/ui/layout.h"

namespace roost {

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

class ContentSizeFitter : public Component, public ILayoutSelfController {
  ROOST_COMPONENT(ContentSizeFitter)

 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  static void Describe(TypeBuilder<ContentSizeFitter>& t);

  void LayoutSelf(RectTransform& self, vec2 parentSize) override;
};

}  // namespace roost
