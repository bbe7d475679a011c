/*
 * Ties the settings controls to stored preferences, in both directions. Init connects the controls
 * to handlers that store a new value and, for many of them, apply it right after. OnShow goes the
 * other way: it fills the controls from storage without raising their events, then applies some of
 * the graphics choices to the scene. Controls missing from a layout are skipped, so a scene may
 * leave some out.
 */
#include "menus/settings_screen.h"

#include "core/localization.h"
#include "core/prefs.h"
#include "core/storage.h"
#include "menus/graphics_settings.h"
#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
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
      .Field("masterVolumeSlider", &SettingsScreen::masterVolumeSlider)
      .Field("mouseSensitivitySlider", &SettingsScreen::mouseSensitivitySlider)
      .Field("invertYToggle", &SettingsScreen::invertYToggle)
      .Field("fullScreenToggle", &SettingsScreen::fullScreenToggle)
      .Field("languageLabel", &SettingsScreen::languageLabel)
      .Method("OnCarControlBtn", &SettingsScreen::OnCarControlBtn)
      .Method("OnLanguageBtn", &SettingsScreen::OnLanguageBtn);
}

void SettingsScreen::Init() {
  // Connects a toggle to a member handler and keeps the subscription in subs_, next to the screen
  // the handler captures. A null toggle is passed over.
  auto on = [this](Toggle* t, void (SettingsScreen::*fn)(bool)) {
    if (t) subs_.emplace_back(t->onValueChanged, [this, fn](bool v) { (this->*fn)(v); });
  };
  on(vibroToggle, &SettingsScreen::OnVibroToggle);
  on(postProcessingToggle, &SettingsScreen::OnPostProcessingToggle);
  on(ambientOcclusionToggle, &SettingsScreen::OnAmbientOcclusionToggle);
  on(largeInterfaceToggle, &SettingsScreen::OnLargeInterfaceToggle);
  on(shadowsToggle, &SettingsScreen::OnShadowsToggle);
  on(lightmapsToggle, &SettingsScreen::OnLightmapsToggle);
  on(invertYToggle, &SettingsScreen::OnInvertYToggle);
  on(fullScreenToggle, &SettingsScreen::OnFullScreenToggle);
  // The same for sliders, whose handlers take a float.
  auto slide = [this](Slider* sl, void (SettingsScreen::*fn)(float)) {
    if (sl) subs_.emplace_back(sl->onValueChanged, [this, fn](float v) { (this->*fn)(v); });
  };
  slide(masterVolumeSlider, &SettingsScreen::OnMasterVolume);
  slide(mouseSensitivitySlider, &SettingsScreen::OnMouseSensitivity);
  if (nameInput) subs_.emplace_back(nameInput->onEndEdit, [this](const std::string& s) { OnNameEndEdit(s); });
}

void SettingsScreen::OnShow() {
  BaseScreen::OnShow();
  // Sets a toggle silently. With a notification, merely opening the screen would run the handlers
  // and store and apply the values again.
  auto set = [](Toggle* t, bool v) {
    if (t) t->SetIsOnWithoutNotify(v);
  };
  set(vibroToggle, StorageController::IsVibroAllowed() == 1);
  set(postProcessingToggle, StorageController::IsPostProcessingEnabled());
  set(ambientOcclusionToggle, GraphicsSettings::AmbientOcclusion());
  set(largeInterfaceToggle, GraphicsSettings::LargeInterface());
  set(shadowsToggle, GraphicsSettings::Shadows());
  set(lightmapsToggle, GraphicsSettings::Lightmaps());
  set(invertYToggle, StorageController::InvertY());
  // The window's state, which F11 may have changed since it was stored.
  set(fullScreenToggle, context().screen().fullScreen || StorageController::FullScreen());
  // The sliders are filled silently as well, so opening the screen does not write the volume or
  // the sensitivity back.
  if (masterVolumeSlider) masterVolumeSlider->SetValueWithoutNotify(StorageController::MasterVolume());
  if (mouseSensitivitySlider) mouseSensitivitySlider->SetValueWithoutNotify(StorageController::MouseSensitivity());
  if (languageLabel) languageLabel->text = LanguageCaption(StorageController::Language());
  // The silent filling above ran no handlers, so these choices are applied to the scene
  // explicitly.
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
  // The name is stored before the base class handles the button, while the field still holds what
  // was typed.
  BaseScreen::OnBackButtonClick();
}

// Vibration is stored as a number, and OnShow counts the toggle as on only when it reads 1.
void SettingsScreen::OnVibroToggle(bool on) { StorageController::SetIsVibroAllowed(on ? 1 : 0); }

void SettingsScreen::OnPostProcessingToggle(bool on) {
  // The apply step is given no value, so the new choice has to be stored before it.
  StorageController::SetIsPostProcessingEnabled(on);
  // Both the behaviours and the scene's volumes follow the switch.
  StorageController::ApplyPostProcessingState();
}

void SettingsScreen::OnAmbientOcclusionToggle(bool on) {
  // Stored first, then applied to the current scene: the apply call receives the context but not
  // the new value. The large interface, shadows and light maps handlers keep the same order.
  GraphicsSettings::SetAmbientOcclusion(on);
  GraphicsSettings::ApplyAmbientOcclusion(context());
}

void SettingsScreen::OnLargeInterfaceToggle(bool on) {
  GraphicsSettings::SetLargeInterface(on);
  // The apply call here concerns the interface scale, which OnShow does not reapply, unlike the
  // shadows and light maps.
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
  // Clearing the field and leaving it keeps the former name in storage. The empty text is written
  // only if the back button is then pressed with the field still empty.
  if (!name.empty()) StorageController::SetPlayerName(name);
}

}  // namespace roost

namespace roost {

void SettingsScreen::OnMasterVolume(float volume) {
  // Runs for each change the slider reports. The value is stored first because ApplyMasterVolume
  // takes no argument.
  StorageController::SetMasterVolume(volume);
  StorageController::ApplyMasterVolume();
}

// Stored only; nothing is applied from here, and the same holds for the inverted look below.
void SettingsScreen::OnMouseSensitivity(float multiplier) { StorageController::SetMouseSensitivity(multiplier); }

void SettingsScreen::OnInvertYToggle(bool on) { StorageController::SetInvertY(on); }

void SettingsScreen::OnFullScreenToggle(bool on) {
  // Stored before applying, since ApplyFullScreen is not given the wanted state.
  StorageController::SetFullScreen(on);
  StorageController::ApplyFullScreen();
}

// Any code other than en and ru, the empty one included, is captioned Auto.
std::string SettingsScreen::LanguageCaption(const std::string& code) {
  if (code == "en") return "English";
  if (code == "ru") return "Русский";
  return "Auto";
}

void SettingsScreen::OnLanguageBtn() {
  const std::string now = StorageController::Language();
  // From the automatic choice it goes to en, from en to ru, and from ru or an unknown code back to
  // automatic, so repeated presses run round the three.
  const std::string next = now.empty() ? "en" : now == "en" ? "ru" : "";
  StorageController::SetLanguage(next);
  // The language is stored first, as ApplyLanguage takes no argument. The caption is then set
  // directly from the new choice, without waiting for the screen to be shown again.
  LocalizatioManager::ApplyLanguage();
  if (languageLabel) languageLabel->text = LanguageCaption(next);
}

}  // namespace roost
