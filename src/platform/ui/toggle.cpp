/*
 * Keeps an on/off state, shows or hides the check graphic to match it and reports changes. Taps
 * and the setters go through Set, where an active group can overrule the new value before
 * listeners hear of it. Enabling and disabling move the toggle in and out of its group's list,
 * while the group pointer stays set so that it can rejoin.
 */
#include "platform/ui/toggle.h"

#include "platform/engine/type_registry.h"
#include "platform/ui/graphic.h"
#include "platform/ui/toggle_group.h"

namespace roost {

ROOST_COMPONENT_IMPL(Toggle)

void Toggle::Describe(TypeBuilder<Toggle>& t) {
  t.Inherit<Selectable>()
      .Field("isOn", &Toggle::isOn)
      .Field("graphic", &Toggle::graphic)
      .Field("group", &Toggle::group)
      .Field("onValueChanged", &Toggle::onValueChangedCalls)
      .Method("Press", &Toggle::Press);
}

void Toggle::Start() { ShowGraphic(); }

void Toggle::OnEnable() {
  if (group) group->Register(this);
  ShowGraphic();
}

void Toggle::OnDisable() {
  Selectable::OnDisable();
  if (group) group->Unregister(this);
}

void Toggle::OnDestroy() {
  if (group) group->Unregister(this);
}

void Toggle::SetGroup(ToggleGroup* g) {
  if (group == g) return;
  if (group) group->Unregister(this);
  group = g;
  if (group && isActiveAndEnabled()) {
    group->Register(this);
    if (isOn) group->NotifyToggleOn(this, true);
  }
}

// Tapping the one lit toggle of a group that must keep one on: was is true, isOn goes false,
// AnyTogglesOn finds none and isOn returns to true, so it equals was and no event is raised.
void Toggle::Set(bool on, bool notify) {
  bool was = isOn;
  isOn = on;
  if (group && group->isActiveAndEnabled() && isActiveAndEnabled()) {
    // The last one on stays on unless the group may be all off.
    if (isOn || (!group->AnyTogglesOn() && !group->allowSwitchOff)) {
      isOn = true;
      group->NotifyToggleOn(this, notify);
    }
  }
  ShowGraphic();
  if (notify && isOn != was) {
    // A listener may destroy this object, and the authored calls are stored in it, so they run
    // after the event only if it survived.
    Weak<GameObject> self(&gameObject());
    onValueChanged.Raise(isOn);
    if (self) InvokeCalls(onValueChangedCalls, gameObject());
  }
}

void Toggle::Press() {
  if (IsInteractable()) SetIsOn(!isOn);
}

void Toggle::OnPointerClick(PointerEventData&) { Press(); }

void Toggle::ShowGraphic() {
  if (graphic) graphic->SetEnabled(isOn);
}

}  // namespace roost
