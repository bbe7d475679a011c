#pragma once
// The ears of the scene, usually on the main camera. The first enabled one
// is heard from.

#include "platform/engine/component.h"

namespace roost {

class AudioListener : public Component {
  ROOST_COMPONENT(AudioListener)
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace roost
