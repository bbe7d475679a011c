#pragma once
// Sits on a match scene's canvas: takes the stored interface size (large
// shrinks the canvas's reference resolution so everything draws bigger) and
// applies the stored shadow and light-map choices when the scene starts.

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

class CanvasScaler;

class InterfaceScaler : public Component {
  ROOST_COMPONENT(InterfaceScaler)

 public:
  float largeScale = 1.25f;
  static void Describe(TypeBuilder<InterfaceScaler>& t);

  void Apply();

  void Awake() override;
  void Start() override;

 private:
  CanvasScaler* scaler_ = nullptr;
  vec2 normalReference_{0.0f};
};

}  // namespace roost
