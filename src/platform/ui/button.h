#pragma once
// A control that reports a click: a press and release on it while it is
// interactable, or Press() from code and scripts.

#include <vector>

#include "platform/engine/event.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_call.h"

namespace roost {

class Button : public Selectable, public IPointerClickHandler {
  ROOST_COMPONENT(Button)

 public:
  std::vector<UiCall> onClickCalls;  // authored as "onClick"
  static void Describe(TypeBuilder<Button>& t);

  Event<> onClick;

  // Clicks it as a tap would; nothing when it is not interactable.
  void Press();
  int clickCount() const { return clicks_; }

  void OnPointerClick(PointerEventData& e) override;

 private:
  int clicks_ = 0;
};

}  // namespace roost
