#pragma once
// The menu's first-visit cover: until the catalogue has loaded its
// templates, a loading window hides the menu; then the menu shows and the
// window goes. Once the catalogue is ready (every later visit) the menu
// shows at once.

#include "platform/engine/component.h"

namespace roost {

class Text;

class LoadingScene : public Component {
  ROOST_COMPONENT(LoadingScene)

 public:
  GameObject* loadingWindow = nullptr;
  Text* percentLabel = nullptr;
  GameObject* menuRoot = nullptr;
  static void Describe(TypeBuilder<LoadingScene>& t);

  void Awake() override;
  void OnDestroy() override;

 private:
  void OnLoaded();
  int loadedSub_ = 0;
};

}  // namespace roost
