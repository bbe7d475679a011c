#pragma once
// Turns a character preview with the finger: a press that begins inside this
// element's rectangle and moves sideways spins the model about the vertical
// axis; let go, the spin slows down to a stop.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class ZoneModelRotate : public Component {
  ROOST_COMPONENT(ZoneModelRotate)

 public:
  GameObject* model = nullptr;
  float sensitivity = 0.2f;  // degrees per pixel
  float lerpSpeed = 5.0f;
  static void Describe(TypeBuilder<ZoneModelRotate>& t);

  bool dragging() const { return dragging_; }
  float speed() const { return speed_; }

  void Update() override;

 private:
  bool PressBegan(vec2& at) const;
  bool Held(vec2& at) const;
  bool dragging_ = false;
  float lastX_ = 0.0f;
  float speed_ = 0.0f;  // degrees per frame
};

}  // namespace roost
