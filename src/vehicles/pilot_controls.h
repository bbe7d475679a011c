#pragma once
// What the local pilot of a flying vehicle asks for this frame: the touch
// panel's stick and lift buttons, the keys and the pad read together, so the
// helicopter and the plane answer the same presses the same way.

#include "platform/engine/mathf.h"

namespace roost {

class Context;

struct PilotControls {
  vec2 stick{0.0f};    // each axis clamped to [-1, 1]
  float climb = 0.0f;  // Space and the right trigger up (+1), Left Shift, C and the left trigger down (-1)
  bool fireDown = false;
  bool fireUp = false;
};

// `panelStick` and `panelClimb` are the touch panel's stick and lift buttons.
// While a menu or the pause blocks play only the panel and the release of the
// left mouse button count. `climb` is not clamped: the caller clamps it.
PilotControls ReadPilotControls(Context& ctx, vec2 panelStick, float panelClimb);

}  // namespace roost
