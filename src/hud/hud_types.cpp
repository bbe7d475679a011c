/*
 * Adds the HUD components to the type registry after running the camera input registration, so a
 * single call makes both groups known. A HUD component added later needs its own line here to be
 * registered.
 */
#include "hud/hud_types.h"

#include "camera_input/camera_input_types.h"
#include "hud/auto_hide_after.h"
#include "hud/damage_fx_widget.h"
#include "hud/game_window.h"
#include "hud/hip_points_widget.h"
#include "hud/hp_bar.h"
#include "hud/hud_info.h"
#include "hud/hud_manager.h"
#include "hud/player_ui_hud.h"
#include "hud/scale_manager.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterHudTypes() {
  RegisterCameraInputTypes();
  Types().Add<GameWindow>();
  Types().Add<ScaleManager>();
  Types().Add<HUDManager>();
  Types().Add<PlayerUIHUD>();
  Types().Add<DamageFXWidget>();
  Types().Add<HipPointsWidget>();
  Types().Add<HUDInfo>();
  Types().Add<HPBar>();
  Types().Add<AutoHideAfter>();
}

}  // namespace roost
