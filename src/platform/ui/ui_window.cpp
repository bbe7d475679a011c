/*
 * Gives the window a callback that passes the interface's current draw data to the renderer, and
 * does nothing while there is none.
 */
#include "platform/ui/ui_window.h"

#include <imgui.h>

#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/ui_system.h"

namespace roost {

void DrawUiInWindow(Window& window, UiSystem& ui) {
  // The callback holds ui by reference, so ui must outlive its use by the window.
  window.SetUiDrawer([&ui](Renderer& r) {
    if (!ui.drawData()) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui.imguiContext());
    r.DrawUi(ui.drawData());
    ImGui::SetCurrentContext(previous);
  });
}

}  // namespace roost
