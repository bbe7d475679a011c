#pragma once
// One finger on the screen. Positions are in screen pixels with the origin at
// the bottom-left corner and y up, the same space as the interface.

#include "platform/engine/mathf.h"

namespace roost {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  vec2 position{0.0f};
  vec2 rawPosition{0.0f};    // where it began
  vec2 deltaPosition{0.0f};  // movement since the last frame
  float deltaTime = 0.0f;    // time since its last change
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
  bool fromMouse = false;  // the left mouse button standing in for a finger
};

}  // namespace roost
