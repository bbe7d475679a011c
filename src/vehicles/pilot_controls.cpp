/*
 * Merges panel, keys, mouse and pad into one PilotControls, computed afresh at each call. Stick
 * sources add up before the clamp, while climb keys replace the panel's value and the triggers
 * then add to it.
 */
#include "vehicles/pilot_controls.h"

#include <algorithm>

#include "camera_input/control_contracts.h"
#include "camera_input/game_input_controller.h"
#include "platform/engine/context.h"
#include "platform/engine/screen.h"
#include "platform/input/gamepad.h"
#include "platform/input/input.h"

namespace roost {

PilotControls ReadPilotControls(Context& ctx, vec2 panelStick, float panelClimb) {
  GameInputController* gi = GameInputController::instance();
  const bool blocked = gi && gi->host && gi->host->BlocksPlay();
  Input& in = ctx.Get<Input>();
  PilotControls c;
  vec2 d = panelStick;
  c.climb = panelClimb;
  // Read outside the blocked check, so a shot held while a menu opens can still end.
  c.fireUp = in.GetMouseButtonUp(MouseButton::Left);
  if (!blocked) {
    d += vec2(in.GetAxisRaw("Horizontal"), in.GetAxisRaw("Vertical"));
    if (in.GetKey(Key::Space)) c.climb = 1.0f;
    // Tested after Space, so holding both descends.
    if (in.GetKey(Key::LeftShift) || in.GetKey(Key::C)) c.climb = -1.0f;
    // A mouse press fires only while the cursor is locked; the pad's button has no such condition.
    c.fireDown = ctx.screen().cursorLocked && in.GetMouseButtonDown(MouseButton::Left);
    if (Gamepad* gp = ctx.TryGet<Gamepad>(); gp && gp->connected()) {
      d += gp->leftStick();
      c.climb += gp->GetAxis(PadAxis::RightTrigger) - gp->GetAxis(PadAxis::LeftTrigger);
      c.fireDown = c.fireDown || gp->GetButtonDown(PadButton::West);
      c.fireUp = c.fireUp || gp->GetButtonUp(PadButton::West);
    }
  }
  c.stick = vec2(std::clamp(d.x, -1.0f, 1.0f), std::clamp(d.y, -1.0f, 1.0f));
  return c;
}

}  // namespace roost
