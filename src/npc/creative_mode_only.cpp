#include "npc/creative_mode_only.h"

#include "core/game_config.h"
#include "core/game_mode_util.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(CreativeModeOnly)

void CreativeModeOnly::Awake() {
  // The room's mode is set before its map loads.
  if (!GameModeUtil::IsCreativeMode(CurrentGameMode())) gameObject().SetActive(false);
}

}  // namespace roost
