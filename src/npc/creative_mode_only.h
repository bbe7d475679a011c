#pragma once
// Keeps a map's animals to the modes they belong to: in a match of another
// mode (a zombie wave, a team fight on the same map) the group switches
// itself off as the scene loads, instead of leaving creatures standing still
// in the way of shots and zombies.

#include "platform/engine/component.h"

namespace roost {

class CreativeModeOnly : public Component {
  ROOST_COMPONENT(CreativeModeOnly)
 public:
  static void Describe(TypeBuilder<CreativeModeOnly>&) {}
  void Awake() override;
};

}  // namespace roost
