/*
 * Sends a control's authored calls to their targets, and reads and writes such calls as JSON.
 * Reading has two stages: the method is stored at once, the target when the loader runs the
 * deferred lookup.
 */
#include "platform/ui/ui_call.h"

#include "platform/engine/context.h"
#include "platform/engine/object.h"

namespace roost {

void InvokeCalls(const std::vector<UiCall>& calls, GameObject& self) {
  // Copy: a call may destroy the control or rewire it.
  std::vector<UiCall> copy = calls;
  Weak<GameObject> me(&self);
  for (const UiCall& c : copy) {
    if (c.method.empty()) continue;
    GameObject* target = c.target ? c.target.get() : me.get();
    // An earlier call may have destroyed the control, and then a call without a target has nowhere
    // to go.
    if (!target) continue;
    if (target->SendMessage(c.method) == 0)
      target->context().log().Warning("ui: '" + target->name + "' has no method '" + c.method + "'");
  }
}

bool FieldCodec<UiCall>::Read(const nlohmann::json& j, UiCall& out, FieldLoad& l, std::string& err) {
  // A bare string is a call with no target; Write gives it back in the object form.
  if (j.is_string()) {
    out.target.Reset();
    out.method = j.get<std::string>();
    return true;
  }
  if (!j.is_object()) return err = std::string("expected call {\"target\", \"method\"}, got ") + JsonKindName(j), false;
  auto m = j.find("method");
  if (m == j.end() || !m->is_string()) return err = "call needs a \"method\" string", false;
  out.method = m->get<std::string>();
  out.target.Reset();
  auto t = j.find("target");
  if (t != j.end() && !t->is_null()) {
    if (!t->is_string()) return err = "call \"target\" must be an object path", false;
    // The lookup writes through a reference to out, so out must stay at the same address until it
    // has run.
    l.defer(t->get<std::string>(), [&out](GameObject* g, std::string&) {
      out.target = g;
      return true;
    });
  }
  return true;
}

nlohmann::json FieldCodec<UiCall>::Write(const UiCall& c) {
  nlohmann::json j = {{"method", c.method}};
  if (c.target) j["target"] = WriteObjectPath(c.target.get());
  return j;
}

}  // namespace roost
