/*
 * Tracks the registered toggles and puts the others out when one goes on. Toggle::Set calls
 * NotifyToggleOn, which calls Set again on the lit ones, so the two classes call into each other.
 * The others therefore report "off" before the new one reports "on".
 */
#include "platform/ui/toggle_group.h"

#include <algorithm>

#include "platform/engine/type_registry.h"
#include "platform/ui/toggle.h"

namespace roost {

ROOST_COMPONENT_IMPL(ToggleGroup)

void ToggleGroup::Describe(TypeBuilder<ToggleGroup>& t) { t.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); }

void ToggleGroup::Start() { EnsureValidState(); }

void ToggleGroup::Register(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { std::erase(toggles_, t); }

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Toggle* t) { return t->isOn; });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (Toggle* t : toggles_)
    if (t->isOn) out.push_back(t);
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* on, bool notify) {
  // Listeners run inside this loop and may register or unregister toggles, so it walks a copy.
  std::vector<Toggle*> copy = toggles_;
  for (Toggle* t : copy)
    if (t != on && t->isOn) {
      // Straight off: the group rule would keep the last one on.
      if (notify) {
        t->isOn = true;
        bool keep = allowSwitchOff;
        allowSwitchOff = true;
        t->SetIsOn(false);
        allowSwitchOff = keep;
      } else {
        // This path leaves allowSwitchOff alone and needs the new toggle to be registered and lit:
        // AnyTogglesOn then holds, and Set does not turn this one back on.
        t->isOn = false;
        t->SetIsOnWithoutNotify(false);
      }
    }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  bool keep = allowSwitchOff;
  allowSwitchOff = true;
  std::vector<Toggle*> copy = toggles_;
  for (Toggle* t : copy) t->Set(false, notify);
  allowSwitchOff = keep;
}

void ToggleGroup::EnsureValidState() {
  if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
  // More than one on: keep the first.
  std::vector<Toggle*> on = ActiveToggles();
  // The order is that of registration: if A, B and C registered in turn and are all lit, A stays.
  if (on.size() > 1) NotifyToggleOn(on.front(), true);
}

}  // namespace roost
