#pragma once
// Scene pieces that adapt to the device class: on a weak device the content
// optimiser removes its object when so marked or else turns off the shadows
// of every renderer beneath it; on other devices it removes its object when
// marked for strong devices. The second keeps its object only on devices
// that are not weak.

#include "platform/engine/component.h"

namespace roost {

class ContentOptimizer : public Component {
  ROOST_COMPONENT(ContentOptimizer)

 public:
  bool DestroyIfWeakDevice = false;
  bool DestroyIfStrongDevice = false;
  static void Describe(TypeBuilder<ContentOptimizer>& t);
  void Start() override;
};

class ActiveOnStrongDevice : public Component {
  ROOST_COMPONENT(ActiveOnStrongDevice)

 public:
  void Start() override;
};

}  // namespace roost
