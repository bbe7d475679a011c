/*
 * Schedules the scene change in Start and lets Update bring it forward. Both paths end in
 * LoadNextScene, where loading_ lets just one load through at a time.
 */
#include "menus/delay_scene_load.h"

#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"

namespace roost {

ROOST_COMPONENT_IMPL(DelaySceneLoad)

void DelaySceneLoad::Describe(TypeBuilder<DelaySceneLoad>& t) {
  t.Field("delayInSeconds", &DelaySceneLoad::delayInSeconds)
      .Field("sceneName", &DelaySceneLoad::sceneName)
      .Method("LoadNextScene", &DelaySceneLoad::LoadNextScene);
}

void DelaySceneLoad::Start() { Invoke("LoadNextScene", delayInSeconds); }

void DelaySceneLoad::Update() {
  if (loading_) return;
  const Input& in = context().Get<Input>();
  bool pressed = in.GetMouseButtonDown(0);
  for (const Touch& t : in.touches()) pressed = pressed || t.phase == TouchPhase::Began;
  if (!pressed) return;
  // Drops the timer set in Start, so it can't fire after the press has already begun the load.
  CancelInvoke("LoadNextScene");
  LoadNextScene();
}

void DelaySceneLoad::LoadNextScene() {
  if (loading_) return;
  loading_ = true;
  if (!context().scenes().LoadScene(sceneName)) {
    context().log().Error("The splash has no scene '" + sceneName + "' to go to");
    // Reopens the guard after a failed load, so a later press can try again.
    loading_ = false;
  }
}

}  // namespace roost
