/*
 * Adds four editor and custom map component classes to the registry behind Types(), so that a
 * caller needs none of their headers.
 */
#include "editor/editor_types.h"

#include "editor/map_custom_scene_controller.h"
#include "editor/map_editor_block.h"
#include "editor/map_editor_controller.h"
#include "editor/map_editor_joystick.h"
#include "platform/engine/type_registry.h"

namespace roost {

void RegisterEditorTypes() {
  Types().Add<MapEditorBlock>();
  Types().Add<MapEditorController>();
  Types().Add<MapEditorVirtualJoystick>();
  Types().Add<MapCustomSceneController>();
}

}  // namespace roost
