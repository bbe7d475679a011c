#pragma once

namespace roost {

// The component types of the map editor and the custom map scene.
void RegisterEditorTypes();

}  // namespace roost
