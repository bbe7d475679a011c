/*
 * Receives pointer events through the handler interfaces and forwards each to the authored call
 * list for that kind of event. The lists are filled as described fields, and every handler hands
 * its own list to InvokeCalls together with the owning object.
 */
#pragma once
// Authored pointer callbacks: content sends a touch-down or a drag on any
// element to named methods without code ("pointerDown": [{"target", "method"}]).

#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_call.h"

namespace roost {

class EventTrigger : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler {
  ROOST_COMPONENT(EventTrigger)

 public:
  // A new kind of event needs a list here, its handler base and override, and a Field entry in
  // Describe.
  std::vector<UiCall> pointerDown, pointerUp, pointerClick, pointerEnter, pointerExit, beginDrag, drag, endDrag;
  static void Describe(TypeBuilder<EventTrigger>& t);

  // Here and in the handlers below the event data is dropped, so the calls get no pointer details
  // from it.
  void OnPointerDown(PointerEventData&) override { InvokeCalls(pointerDown, gameObject()); }
  void OnPointerUp(PointerEventData&) override { InvokeCalls(pointerUp, gameObject()); }
  void OnPointerClick(PointerEventData&) override { InvokeCalls(pointerClick, gameObject()); }
  void OnPointerEnter(PointerEventData&) override { InvokeCalls(pointerEnter, gameObject()); }
  void OnPointerExit(PointerEventData&) override { InvokeCalls(pointerExit, gameObject()); }
  void OnBeginDrag(PointerEventData&) override { InvokeCalls(beginDrag, gameObject()); }
  void OnDrag(PointerEventData&) override { InvokeCalls(drag, gameObject()); }
  void OnEndDrag(PointerEventData&) override { InvokeCalls(endDrag, gameObject()); }
};

}  // namespace roost
