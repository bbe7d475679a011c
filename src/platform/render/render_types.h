#pragma once
// Makes the drawing components available to scenes and templates by name.

namespace roost {
void RegisterRenderTypes();
}
