/*
 * Switches between a loading window and the menu root according to the state of the catalogue.
 * Awake either finishes at once through OnLoaded or subscribes to the loaded event, which calls
 * the same method later.
 */
#include "menus/loading_scene.h"

#include "core/data_model.h"
#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/text.h"

namespace roost {

ROOST_COMPONENT_IMPL(LoadingScene)

void LoadingScene::Describe(TypeBuilder<LoadingScene>& t) {
  t.Field("loadingWindow", &LoadingScene::loadingWindow)
      .Field("percentLabel", &LoadingScene::percentLabel)
      .Field("menuRoot", &LoadingScene::menuRoot);
}

void LoadingScene::Awake() {
  if (DataModel::isTemplatesLoaded()) {
    OnLoaded();
    return;
  }
  // The catalogue loads in one go: the label keeps its first value.
  if (percentLabel) percentLabel->SetText("0%");
  if (loadingWindow) loadingWindow->SetActive(true);
  if (menuRoot) menuRoot->SetActive(false);
  loadedSub_ = DataModel::TemplatesLoaded().Add([this] { OnLoaded(); });
}

void LoadingScene::OnDestroy() {
  // The handler captures this component, so it must not stay subscribed after the component is
  // gone. A zero id means there is no subscription.
  if (loadedSub_) DataModel::TemplatesLoaded().Remove(loadedSub_);
  loadedSub_ = 0;
}

void LoadingScene::OnLoaded() {
  if (loadedSub_) DataModel::TemplatesLoaded().Remove(loadedSub_);
  loadedSub_ = 0;
  if (menuRoot) menuRoot->SetActive(true);
  if (loadingWindow) {
    loadingWindow->SetActive(false);
    // The pointer is cleared as well, so a second call skips the destroyed window.
    context().Destroy(loadingWindow);
    loadingWindow = nullptr;
  }
}

}  // namespace roost
