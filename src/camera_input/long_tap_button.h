#pragma once
// A hold-to-charge button: while held, its display fills over PeriodTime
// seconds; a full hold raises OnLongTapComplete, every release raises
// OnLongTapUpIncomplete with the progress reached and TouchUp with the held
// time in periods (the charge-up fire button throws with it).

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/sequence.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_call.h"

namespace roost {

class Image;
class Slider;

class LongTapButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
  ROOST_COMPONENT(LongTapButton)
 public:
  float PeriodTime = 1.8f;
  Image* radialDisplay = nullptr;   // filled to the progress
  Slider* sliderDisplay = nullptr;  // or a slider set to it
  // Authored listeners of a release (called after the events below).
  std::vector<UiCall> onTouchDownCalls, onTouchUpCalls;
  float holdTime = 0.0f;
  float progress = 0.0f;
  static void Describe(TypeBuilder<LongTapButton>& t);

  Event<float> OnLongTapUpIncomplete;
  Event<> OnLongTapComplete;
  Event<> TouchDown;
  Event<float> TouchUp;

  void OnPointerDown(PointerEventData&) override { Press(); }
  void OnPointerUp(PointerEventData&) override { Release(); }
  void Press();
  void Release();
  void Start() override;

 private:
  Sequence Charge();
  void Show(float value);
  SequenceHandle charge_{};
  bool held_ = false;
};

}  // namespace roost
