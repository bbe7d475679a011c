#pragma once
// The back (escape) key: leaves the game from the main menu, goes back from
// any other menu screen.

#include "platform/engine/component.h"

namespace roost {

class QuitOnEscape : public Component {
  ROOST_COMPONENT(QuitOnEscape)

 public:
  void Update() override;
};

}  // namespace roost
