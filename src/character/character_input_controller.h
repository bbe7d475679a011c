#pragma once
// The plain input of a character: the on-screen controls (or a test, or a
// bot) feed it each frame with a move vector, the aim point and the jump and
// fire buttons; it is on while the character is controlled on foot and off
// while it sits in a vehicle.

#include "core/identifiers.h"
#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class CharacterMotor;

struct CharacterInput {
  vec2 move{0.0f};       // x strafe right, y forward; length = stick deflection
  vec3 lookPoint{0.0f};  // the world point aimed at
  bool hasLookPoint = false;
  CamMode camMode = CamMode::TPSnormal;
  bool jump = false;  // held this frame
  bool fire = false;  // held this frame
};

class CharacterInputController : public Component {
  ROOST_COMPONENT(CharacterInputController)
 public:
  void Enable() { SetEnabled(true); }
  void Disable();
  // This frame's controls; ignored while disabled.
  void Feed(const CharacterInput& in);
  void SetDelta(const vec2& move);
  // Releases everything: no movement, no firing, no jet flight.
  void StopAll();

 private:
  CharacterMotor* motor() const;
  bool jumpHeld_ = false;
  bool fireHeld_ = false;
};

}  // namespace roost
