/*
 * Reapplies the stored preferences to the canvases, lights and render settings of a scene once the
 * context reports it loaded. Awake claims the single instance and makes its object outlive scene
 * changes, while OnEnable and OnDisable add and remove the load subscription that drives the rest.
 */
#include "hud/scale_manager.h"

#include "core/prefs.h"
#include "core/storage.h"
#include "platform/engine/context.h"
#include "platform/engine/instance.h"
#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/engine/type_registry.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas_scaler.h"

namespace roost {

ROOST_COMPONENT_IMPL(ScaleManager)

ScaleManager* ScaleManager::instance() { return Instance<ScaleManager>::Get(); }

void ScaleManager::Awake() {
  // A second copy removes itself and leaves the first one registered.
  if (instance() && instance() != this) {
    context().Destroy(this);
    return;
  }
  Instance<ScaleManager>::Set(this);
  // Detached first, so that the end of a parent with its scene does not take this object along.
  transform().SetParent(nullptr, true);
  context().DontDestroyOnLoad(&gameObject());
}

void ScaleManager::OnEnable() {
  loadedSub_ = context().sceneLoaded.Add([this](const std::string& name) {
    ApplyInterfaceScale(name);
    UpdateGlobalGraphics();
  });
}

void ScaleManager::OnDisable() {
  context().sceneLoaded.Remove(loadedSub_);
  loadedSub_ = -1;
}

void ScaleManager::OnDestroy() { Instance<ScaleManager>::Clear(this); }

void ScaleManager::ApplyInterfaceScale(const std::string& sceneName) {
  if (sceneName == "Intro" || sceneName == "MainMenu") return;
  const bool large = Prefs().GetInt(prefkey::UIScale_Large) == 1;
  // The narrower reference gives larger controls where width sets the scale: a 2600 wide screen
  // scales by 1 instead of about 0.87. Scalers in other modes keep their own settings.
  for (CanvasScaler* s : context().FindObjectsOfType<CanvasScaler>(true))
    if (s->uiScaleMode == UiScaleMode::ScaleWithScreenSize)
      s->referenceResolution = large ? vec2(2600.0f, 1440.0f) : vec2(3000.0f, 1440.0f);
}

void ScaleManager::UpdateGlobalGraphics() {
  // A preference never stored counts as on, and a stored value other than 1 counts as off.
  const bool shadows = Prefs().GetInt(prefkey::Shadows_Enabled, 1) == 1;
  for (Light* l : context().FindObjectsOfType<Light>(true)) l->shadows = shadows;
  const bool lightmaps = Prefs().GetInt(prefkey::Lightmaps_Enabled, 1) == 1;
  RenderSettings& rs = RenderSystem::For(context()).settings();
  // Without light maps the baked ambient term goes and the scene falls back
  // to a flat white ambient.
  RenderSystem::For(context()).effects().bakedAmbient = lightmaps;
  if (!lightmaps) rs.ambientLight = Color(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace roost
