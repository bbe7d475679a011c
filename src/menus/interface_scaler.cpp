/*
 * Divides the canvas's reference resolution by the stored interface scale. Awake has to record the
 * normal resolution before the first Apply changes it.
 */
#include "menus/interface_scaler.h"

#include "menus/graphics_settings.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/canvas_scaler.h"

namespace roost {

ROOST_COMPONENT_IMPL(InterfaceScaler)

void InterfaceScaler::Describe(TypeBuilder<InterfaceScaler>& t) {
  t.Field("largeScale", &InterfaceScaler::largeScale).Method("Apply", &InterfaceScaler::Apply);
}

void InterfaceScaler::Awake() {
  scaler_ = gameObject().GetComponent<CanvasScaler>();
  if (scaler_) normalReference_ = scaler_->referenceResolution;
}

void InterfaceScaler::Start() {
  Apply();
  GraphicsSettings::ApplyShadows(context());
  GraphicsSettings::ApplyLightmaps(context());
}

void InterfaceScaler::Apply() {
  if (!scaler_) return;
  const float k = GraphicsSettings::LargeInterface() && largeScale > 0.0f ? largeScale : 1.0f;
  // Divides the recorded value, not the current one, so repeated calls don't add up: 1000 x 500 at
  // 1.25 gives 800 x 400 each time.
  scaler_->referenceResolution = normalReference_ / k;
}

}  // namespace roost
