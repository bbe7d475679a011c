#pragma once
// Applies the stored interface scale and graphics settings to every scene
// that loads: match canvases scale against 3000 x 1440 (2600 x 1440 with
// the large interface), lights cast shadows or not, and light maps are used
// or replaced by a flat white ambient. One lives for the whole game.

#include "platform/engine/component.h"

namespace roost {

class Context;

class ScaleManager : public Component {
  ROOST_COMPONENT(ScaleManager)
 public:
  static ScaleManager* instance();
  // Applies the graphics settings now (the settings screen calls it).
  void UpdateGlobalGraphics();
  void ApplyInterfaceScale(const std::string& sceneName);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  int loadedSub_ = -1;
};

}  // namespace roost
