/*
 * Registers the control and camera components with the type registry, together with the character
 * types.
 */
#include "camera_input/camera_input_types.h"

#include "camera_input/car_or_player_switcher.h"
#include "camera_input/fps_camera.h"
#include "camera_input/game_input_controller.h"
#include "camera_input/joystick_controller.h"
#include "camera_input/killer_camera.h"
#include "camera_input/long_tap_button.h"
#include "camera_input/tps_cam_settings.h"
#include "camera_input/tps_camera.h"
#include "character/character_types.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterCameraInputTypes() {
  // Pulls in the character types too, so a caller of this function needs no separate call for
  // them. BaseCamera is not in the list below, as only the concrete cameras are registered.
  RegisterCharacterTypes();
  Types().Add<GameInputController>();
  Types().Add<JoystickController>();
  Types().Add<LongTapButton>();
  Types().Add<FPSCamera>();
  Types().Add<TPSCamera>();
  Types().Add<KillerCamera>();
  Types().Add<TPSCamSettingsList>();
  Types().Add<CarOrPlayerSwitcher>();
}

}  // namespace roost
