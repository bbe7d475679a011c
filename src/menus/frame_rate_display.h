#pragma once
// Development builds only: the frame rate (the mean over each half second)
// and the ping to the relay, in two labels at the left of the screen.

#include "platform/engine/component.h"

namespace roost {

class Text;

class FrameRateDisplay : public Component {
  ROOST_COMPONENT(FrameRateDisplay)

 public:
  static constexpr float kInterval = 0.5f;
  static void Describe(TypeBuilder<FrameRateDisplay>& t);

  float currentRate() const { return current_; }
  float lowestRate() const { return lowest_; }
  float highestRate() const { return highest_; }
  Text* rateLabel() const { return rateLabel_; }
  Text* pingLabel() const { return pingLabel_; }

  void Start() override;
  void Update() override;

 private:
  void MakeLabels();
  Text* rateLabel_ = nullptr;
  Text* pingLabel_ = nullptr;
  float elapsed_ = 0.0f;
  float sum_ = 0.0f;
  int frames_ = 0;
  float current_ = 0.0f;
  float lowest_ = 1000.0f;
  float highest_ = 0.0f;
};

}  // namespace roost
