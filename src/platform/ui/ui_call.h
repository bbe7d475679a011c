#pragma once
// An authored call from a control to a named method: content wires a button
// to "OnJumpBtn" on some object without code. In a scene or template file:
//   "onClick": [ { "target": "GameWindow", "method": "OnJumpBtn" } ]
// Without a target the call goes to the control's own object. The method is
// sent to every component of the target that declares it.

#include <string>
#include <vector>

#include "platform/engine/field_codec.h"
#include "platform/engine/life.h"

namespace roost {

class GameObject;

struct UiCall {
  Weak<GameObject> target;
  std::string method;
};

// Runs each call; a call whose target is gone or has no such method logs a
// line and the others still run.
void InvokeCalls(const std::vector<UiCall>& calls, GameObject& self);

template <>
struct FieldCodec<UiCall> {
  static const char* Name() { return "call"; }
  static bool Read(const nlohmann::json& j, UiCall& out, FieldLoad& l, std::string& err);
  static nlohmann::json Write(const UiCall& c);
};

}  // namespace roost
