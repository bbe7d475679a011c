#pragma once
// Draws a game's interface into its window each frame, over the scene:
// the interface's ImGui draw data through the window's renderer, with the
// interface's own ImGui context current while it draws.

namespace roost {

class UiSystem;
class Window;

void DrawUiInWindow(Window& window, UiSystem& ui);

}  // namespace roost
