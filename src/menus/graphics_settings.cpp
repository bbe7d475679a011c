/*
 * Reads and writes the graphics switches and carries them over to lights, render settings and
 * interface scalers. The setters only store a value; a change shows once the matching Apply method
 * runs, which reads the store again.
 */
#include "menus/graphics_settings.h"

#include "core/prefs.h"
#include "core/storage.h"
#include "menus/interface_scaler.h"
#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/light.h"
#include "platform/render/render_system.h"

namespace roost {

namespace {
void Store(const char* key, bool on) {
  PreferenceStore& p = Prefs();
  p.SetInt(key, on ? 1 : 0);
  p.Flush();  // these are saved at once
}
}  // namespace

// Only a stored 1 counts as on in these getters; the second argument decides when nothing is
// stored yet.
bool GraphicsSettings::AmbientOcclusion() { return Prefs().GetInt(prefkey::SSAO_Enabled, 0) == 1; }
void GraphicsSettings::SetAmbientOcclusion(bool on) { Store(prefkey::SSAO_Enabled, on); }
bool GraphicsSettings::LargeInterface() { return Prefs().GetInt(prefkey::UIScale_Large, 0) == 1; }
void GraphicsSettings::SetLargeInterface(bool on) { Store(prefkey::UIScale_Large, on); }
bool GraphicsSettings::Shadows() { return Prefs().GetInt(prefkey::Shadows_Enabled, 1) == 1; }
void GraphicsSettings::SetShadows(bool on) { Store(prefkey::Shadows_Enabled, on); }
bool GraphicsSettings::Lightmaps() { return Prefs().GetInt(prefkey::Lightmaps_Enabled, 1) == 1; }
void GraphicsSettings::SetLightmaps(bool on) { Store(prefkey::Lightmaps_Enabled, on); }

void GraphicsSettings::ApplyAmbientOcclusion(Context&) { StorageController::ApplyPostProcessingState(); }

void GraphicsSettings::ApplyShadows(Context& ctx) {
  const bool on = Shadows();
  for (Light* l : ctx.FindObjectsOfType<Light>(true)) l->shadows = on;
}

void GraphicsSettings::ApplyLightmaps(Context& ctx) {
  RenderSettings& rs = RenderSystem::For(ctx).settings();
  RenderSystem::For(ctx).effects().bakedAmbient = Lightmaps();
  if (!Lightmaps()) {
    // Overwrites the live ambient colour, which is why the way back has to read the scene's own
    // value again.
    rs.ambientLight = Color(1.0f, 1.0f, 1.0f, 1.0f);
    return;
  }
  // Reads the scene's settings into a scratch object and copies only the ambient light, so the
  // other live render settings stay untouched. Without a "render" entry the default ambient light
  // of RenderSettings applies.
  RenderSettings scene;
  const nlohmann::json& settings = ctx.scenes().settings();
  std::string error;
  if (settings.contains("render")) scene.Read(settings["render"], error);
  rs.ambientLight = scene.ambientLight;
}

void GraphicsSettings::ApplyInterfaceScale(Context& ctx) {
  for (InterfaceScaler* s : ctx.FindObjectsOfType<InterfaceScaler>(true)) s->Apply();
}

}  // namespace roost
