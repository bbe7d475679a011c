#pragma once
// What every player camera offers the switcher.

#include "platform/engine/component.h"

namespace roost {

class Transform;

class BaseCamera : public Component {
  ROOST_COMPONENT(BaseCamera)
 public:
  virtual void Enable() { SetEnabled(true); }
  virtual void Disable() {}
  virtual void SetTarget(Transform*) {}
  virtual void EnterSniperMode() {}
};

}  // namespace roost
