/*
 * Turns a press and its release into a timed charge. Press notifies listeners and starts Charge,
 * which advances progress and the display each frame until the period is full; Release reports the
 * result, stops the sequence and empties the display.
 */
#include "camera_input/long_tap_button.h"

#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"

namespace roost {

ROOST_COMPONENT_IMPL(LongTapButton)

void LongTapButton::Describe(TypeBuilder<LongTapButton>& t) {
  t.Field("PeriodTime", &LongTapButton::PeriodTime)
      .Field("radialDisplay", &LongTapButton::radialDisplay)
      .Field("sliderDisplay", &LongTapButton::sliderDisplay)
      .Field("onTouchDown", &LongTapButton::onTouchDownCalls)
      .Field("onTouchUp", &LongTapButton::onTouchUpCalls);
}

void LongTapButton::Start() { Show(0.0f); }

void LongTapButton::Press() {
  if (held_) return;
  held_ = true;
  holdTime = static_cast<float>(context().time().time);
  TouchDown.Raise();
  InvokeCalls(onTouchDownCalls, gameObject());
  StopSequence(charge_);
  charge_ = StartSequence(Charge());
}

Sequence LongTapButton::Charge() {
  float t = 0.0f;
  for (;;) {
    co_await NextFrame{};
    t += context().time().deltaTime;
    // A period of zero or less counts as full on the first frame, which also avoids dividing by
    // zero.
    progress = PeriodTime > 0.0f ? mathf::Clamp01(t / PeriodTime) : 1.0f;
    Show(progress);
    if (t >= PeriodTime) {
      OnLongTapComplete.Raise();
      co_return;
    }
  }
}

// Progress is capped at 1 but the TouchUp value is not: with a 1.8 s period, a 3.6 s hold reports
// 1 and then 2. Progress is cleared last, after the listeners have run.
void LongTapButton::Release() {
  if (!held_) return;
  held_ = false;
  OnLongTapUpIncomplete.Raise(progress);
  StopSequence(charge_);
  const float now = static_cast<float>(context().time().time);
  TouchUp.Raise(PeriodTime > 0.0f ? (now - holdTime) / PeriodTime : 0.0f);
  InvokeCalls(onTouchUpCalls, gameObject());
  Show(0.0f);
  progress = 0.0f;
}

void LongTapButton::Show(float value) {
  if (radialDisplay) radialDisplay->fillAmount = value;
  if (sliderDisplay) sliderDisplay->SetValue(value);
}

}  // namespace roost
