#pragma once
// The splash: moves on to the menu after a few seconds, or at once at the
// first press of the mouse or the first touch.

#include <string>

#include "platform/engine/component.h"

namespace roost {

class DelaySceneLoad : public Component {
  ROOST_COMPONENT(DelaySceneLoad)

 public:
  float delayInSeconds = 3.0f;
  std::string sceneName = "MainMenu";
  static void Describe(TypeBuilder<DelaySceneLoad>& t);

  void LoadNextScene();

  void Start() override;
  void Update() override;

 private:
  bool loading_ = false;
};

}  // namespace roost
