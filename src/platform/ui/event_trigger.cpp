/*
 * Registers the eight call lists under the field names that content uses, so renaming a string
 * here breaks content authored with the old name.
 */
#include "platform/ui/event_trigger.h"

#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(EventTrigger)

void EventTrigger::Describe(TypeBuilder<EventTrigger>& t) {
  t.Field("pointerDown", &EventTrigger::pointerDown)
      .Field("pointerUp", &EventTrigger::pointerUp)
      .Field("pointerClick", &EventTrigger::pointerClick)
      .Field("pointerEnter", &EventTrigger::pointerEnter)
      .Field("pointerExit", &EventTrigger::pointerExit)
      .Field("beginDrag", &EventTrigger::beginDrag)
      .Field("drag", &EventTrigger::drag)
      .Field("endDrag", &EventTrigger::endDrag);
}

}  // namespace roost
