#pragma once
// The local pilot's helicopter controls: W/S (or the left stick) fly
// forward and back, A/D turn, Space climbs and Left Shift or C descends
// (the triggers on a pad), the left mouse or X fires a mounted gun; the
// panel's lift buttons climb and descend on a touch screen.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class HelicopterController;

class HeliInputController : public Component {
  ROOST_COMPONENT(HeliInputController)
 public:
  static void Describe(TypeBuilder<HeliInputController>& t);

  HelicopterController* myHeli = nullptr;
  vec2 joystickDelta{0.0f};
  float lift = 0.0f;

  void SetDelta(const vec2& delta);
  void OnEngineUpBtnDown() { liftBtn_ = 1.0f; }
  void OnEngineUpBtnUp() { liftBtn_ = 0.0f; }
  void OnEngineDownBtnDown() { liftBtn_ = -1.0f; }
  void OnEngineDownBtnUp() { liftBtn_ = 0.0f; }
  void ShootBtnDown();
  void ShootBtnUp();

  void Update() override;

 private:
  float liftBtn_ = 0.0f;
  bool shooting_ = false;
};

}  // namespace roost
