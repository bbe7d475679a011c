#pragma once
// Hides a transient object (a hint, a flash) a moment after it is shown;
// showing it again starts the moment over.

#include "platform/engine/component.h"

namespace roost {

class AutoHideAfter : public Component {
  ROOST_COMPONENT(AutoHideAfter)

 public:
  float delay = 0.5f;
  static void Describe(TypeBuilder<AutoHideAfter>& t);

  void Hide();

  void OnEnable() override;
};

}  // namespace roost
