#pragma once
// Moving through the interface without a pointer: the gamepad's d-pad (or a
// flick of its left stick) selects the nearest control in that direction
// among the controls a tap could reach now, and its south button presses the
// selected one (a button clicks, a toggle flips). The selected control is
// outlined while the pad is in use. "Back" (the east button) is the screens'
// business, not the toolkit's.

#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class GameObject;
class Selectable;
class UiSystem;
struct UiDrawContext;

class UiNavigator {
 public:
  explicit UiNavigator(UiSystem& ui) : ui_(ui) {}
  // Off while the pad plays the game (a match switches it on under panels).
  bool enabled = true;
  // After the layout and the pointers of a frame.
  void Process();
  // The outline around the selected control.
  void Draw(const UiDrawContext& dc) const;
  // Selects the control nearest to `direction` from the selected one (or the
  // first in reading order when none is); false when there is none.
  bool Move(vec2 direction);
  // Presses the selected control; false when nothing is selected.
  bool Submit();
  Selectable* current() const;

 private:
  // Whether a tap at the control's centre would reach it.
  bool Reachable(const Selectable& s) const;

  UiSystem& ui_;
  Weak<GameObject> navigated_;  // what the pad selected, for the outline
  bool stickHeld_ = false;
};

}  // namespace roost
