#include "menus/settings_screen.h"

#include "core/prefs.h"
#include "core/storage.h"
#include "menus/graphics_settings.h"
#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/input_field.h"
#include "platform/ui/toggle.h"
#include "screens/camera_pose.h"

namespace roost {

ROOST_COMPONENT_IMPL(SettingsScreen)

void SettingsScreen::Describe(TypeBuilder<SettingsScreen>& t) {
  DescribeScreen(t);
  t.Field("vibroToggle", &SettingsScreen::vibroToggle)
      .Field("postProcessingToggle", &SettingsScreen::postProcessingToggle)
      .Field("ambientOcclusionToggle", &SettingsScreen::ambientOcclusionToggle)
      .Field("largeInterfaceToggle", &SettingsScreen::largeInterfaceToggle)
      .Field("shadowsToggle", &SettingsScreen::shadowsToggle)
      .Field("lightmapsToggle", &SettingsScreen::lightmapsToggle)
      .Field("nameInput", &SettingsScreen::nameInput)
      .Field("cameraPose", &SettingsScreen::cameraPose)
      .Method("OnCarControlBtn", &SettingsScreen::OnCarControlBtn);
}

void SettingsScreen::Init() {
  auto on = [this](Toggle* t, void (SettingsScreen::*fn)(bool)) {
    if (t) subs_.emplace_back(t->onValueChanged, [this, fn](bool v) { (this->*fn)(v); });
  };
  on(vibroToggle, &SettingsScreen::OnVibroToggle);
  on(postProcessingToggle, &SettingsScreen::OnPostProcessingToggle);
  on(ambientOcclusionToggle, &SettingsScreen::OnAmbientOcclusionToggle);
  on(largeInterfaceToggle, &SettingsScreen::OnLargeInterfaceToggle);
  on(shadowsToggle, &SettingsScreen::OnShadowsToggle);
  on(lightmapsToggle, &SettingsScreen::OnLightmapsToggle);
  if (nameInput) subs_.emplace_back(nameInput->onEndEdit, [this](const std::string& s) { OnNameEndEdit(s); });
}

void SettingsScreen::OnShow() {
  BaseScreen::OnShow();
  auto set = [](Toggle* t, bool v) {
    if (t) t->SetIsOnWithoutNotify(v);
  };
  set(vibroToggle, StorageController::IsVibroAllowed() == 1);
  set(postProcessingToggle, StorageController::IsPostProcessingEnabled());
  set(ambientOcclusionToggle, GraphicsSettings::AmbientOcclusion());
  set(largeInterfaceToggle, GraphicsSettings::LargeInterface());
  set(shadowsToggle, GraphicsSettings::Shadows());
  set(lightmapsToggle, GraphicsSettings::Lightmaps());
  GraphicsSettings::ApplyAmbientOcclusion(context());
  GraphicsSettings::ApplyShadows(context());
  GraphicsSettings::ApplyLightmaps(context());
  if (nameInput) nameInput->SetTextWithoutNotify(StorageController::PlayerName());
  MoveMainCameraTo(context(), cameraPose);
}

void SettingsScreen::OnBackButtonClick() {
  // Stored as it is, even empty: the next read of the name then picks a
  // default.
  if (nameInput) Prefs().SetString(prefkey::PlayerName, nameInput->text);
  BaseScreen::OnBackButtonClick();
}

void SettingsScreen::OnVibroToggle(bool on) { StorageController::SetIsVibroAllowed(on ? 1 : 0); }

void SettingsScreen::OnPostProcessingToggle(bool on) {
  StorageController::SetIsPostProcessingEnabled(on);
  // Both the behaviours and the scene's volumes follow the switch.
  StorageController::ApplyPostProcessingState();
}

void SettingsScreen::OnAmbientOcclusionToggle(bool on) {
  GraphicsSettings::SetAmbientOcclusion(on);
  GraphicsSettings::ApplyAmbientOcclusion(context());
}

void SettingsScreen::OnLargeInterfaceToggle(bool on) {
  GraphicsSettings::SetLargeInterface(on);
  GraphicsSettings::ApplyInterfaceScale(context());
}

void SettingsScreen::OnShadowsToggle(bool on) {
  GraphicsSettings::SetShadows(on);
  GraphicsSettings::ApplyShadows(context());
}

void SettingsScreen::OnLightmapsToggle(bool on) {
  GraphicsSettings::SetLightmaps(on);
  GraphicsSettings::ApplyLightmaps(context());
}

void SettingsScreen::OnNameEndEdit(const std::string& name) {
  if (!name.empty()) StorageController::SetPlayerName(name);
}

}  // namespace roost
