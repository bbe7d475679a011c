#pragma once
// The settings: vibration, post-processing, ambient occlusion, a large
// interface, shadows and light maps, the player's name, and what desktop
// players look for: master volume, mouse sensitivity and inverted look,
// the interface language and full screen. Each control stores its value at
// once and, where it has an effect here, takes effect at once.

#include <vector>

#include "platform/engine/event.h"
#include "screens/base_screen.h"

namespace roost {

class InputField;
class Slider;
class Text;
class Toggle;

class SettingsScreen : public BaseScreen {
  ROOST_COMPONENT(SettingsScreen)

 public:
  static void Describe(TypeBuilder<SettingsScreen>& t);

  Toggle* vibroToggle = nullptr;
  Toggle* postProcessingToggle = nullptr;
  Toggle* ambientOcclusionToggle = nullptr;
  Toggle* largeInterfaceToggle = nullptr;
  Toggle* shadowsToggle = nullptr;
  Toggle* lightmapsToggle = nullptr;
  InputField* nameInput = nullptr;
  GameObject* cameraPose = nullptr;
  Slider* masterVolumeSlider = nullptr;
  Slider* mouseSensitivitySlider = nullptr;
  Toggle* invertYToggle = nullptr;
  Toggle* fullScreenToggle = nullptr;
  Text* languageLabel = nullptr;  // the language button's caption

  void OnShow() override;
  void OnBackButtonClick() override;

  void OnVibroToggle(bool on);
  void OnPostProcessingToggle(bool on);
  void OnAmbientOcclusionToggle(bool on);
  void OnLargeInterfaceToggle(bool on);
  void OnShadowsToggle(bool on);
  void OnLightmapsToggle(bool on);
  void OnNameEndEdit(const std::string& name);
  void OnMasterVolume(float volume);
  void OnMouseSensitivity(float multiplier);
  void OnInvertYToggle(bool on);
  void OnFullScreenToggle(bool on);
  // Steps through the languages: the system's, English, Russian.
  void OnLanguageBtn();
  // The caption of a stored language choice.
  static std::string LanguageCaption(const std::string& code);
  // The car-control choices are shown but change nothing yet.
  void OnCarControlBtn() {}

  void Init() override;

 private:
  std::vector<Subscription> subs_;
};

}  // namespace roost
