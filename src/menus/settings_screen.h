#pragma once
// The settings: vibration, post-processing, ambient occlusion, a large
// interface, shadows and light maps, and the player's name. Each toggle
// stores its value at once; the graphics ones also take effect at once.

#include <vector>

#include "platform/engine/event.h"
#include "screens/base_screen.h"

namespace roost {

class InputField;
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

  void OnShow() override;
  void OnBackButtonClick() override;

  void OnVibroToggle(bool on);
  void OnPostProcessingToggle(bool on);
  void OnAmbientOcclusionToggle(bool on);
  void OnLargeInterfaceToggle(bool on);
  void OnShadowsToggle(bool on);
  void OnLightmapsToggle(bool on);
  void OnNameEndEdit(const std::string& name);
  // The car-control choices are shown but change nothing yet.
  void OnCarControlBtn() {}

  void Init() override;

 private:
  std::vector<Subscription> subs_;
};

}  // namespace roost
