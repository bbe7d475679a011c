#pragma once
// Leaves the game when the back (escape) key is pressed.

#include "platform/engine/component.h"

namespace roost {

class QuitOnEscape : public Component {
  ROOST_COMPONENT(QuitOnEscape)

 public:
  void Update() override;
};

}  // namespace roost
