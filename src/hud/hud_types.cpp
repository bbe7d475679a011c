#include "hud/hud_types.h"

#include "camera_input/camera_input_types.h"
#include "hud/game_window.h"
#include "hud/scale_manager.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterHudTypes() {
  RegisterCameraInputTypes();
  Types().Add<GameWindow>();
  Types().Add<ScaleManager>();
}

}  // namespace roost
