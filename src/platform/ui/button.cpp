/*
 * Turns a pointer click or a direct Press into code listeners first, then authored calls.
 */
#include "platform/ui/button.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(Button)

void Button::Describe(TypeBuilder<Button>& t) {
  t.Inherit<Selectable>().Field("onClick", &Button::onClickCalls).Method("Press", &Button::Press);
}

void Button::Press() {
  if (!IsInteractable()) return;
  ++clicks_;
  // A listener may destroy this button, so the object is checked before its members are used
  // again.
  Weak<GameObject> self(&gameObject());
  onClick.Raise();
  if (self) InvokeCalls(onClickCalls, gameObject());
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

}  // namespace roost
