#pragma once
// An on/off control: a tap flips it and shows or hides its check graphic. In
// a group, turning one on turns the others off, and unless the group allows
// it the one that is on cannot be turned off by a tap.

#include <vector>

#include "platform/engine/event.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_call.h"

namespace roost {

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
  ROOST_COMPONENT(Toggle)

 public:
  bool isOn = true;
  Graphic* graphic = nullptr;  // the check mark
  ToggleGroup* group = nullptr;
  std::vector<UiCall> onValueChangedCalls;  // authored as "onValueChanged"
  static void Describe(TypeBuilder<Toggle>& t);

  Event<bool> onValueChanged;

  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  void SetGroup(ToggleGroup* g);
  // What a tap does.
  void Press();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerClick(PointerEventData& e) override;

  // Group use.
  void Set(bool on, bool notify);

 private:
  void ShowGraphic();
};

}  // namespace roost
