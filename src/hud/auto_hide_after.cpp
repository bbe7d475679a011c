/*
 * Every enable cancels a Hide still pending before scheduling a new one, so an earlier timer
 * cannot cut the fresh showing short.
 */
#include "hud/auto_hide_after.h"

#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(AutoHideAfter)

void AutoHideAfter::Describe(TypeBuilder<AutoHideAfter>& t) {
  t.Field("delay", &AutoHideAfter::delay).Method("Hide", &AutoHideAfter::Hide);
}

void AutoHideAfter::OnEnable() {
  CancelInvoke("Hide");
  Invoke("Hide", delay);
}

void AutoHideAfter::Hide() { gameObject().SetActive(false); }

}  // namespace roost
