/*
 * Turns y-up screen polygons, colours and masks into ImGui vertices and clip rectangles. PushClip
 * and PopClip must bracket an element's drawing with its clipped flag unchanged, or ImGui's clip
 * stack goes out of balance.
 */
#include "platform/ui/ui_draw.h"

#include <imgui.h>

namespace roost {

uint32_t PackColor(const Color& c) {
  // Adding 0.5 rounds to the nearest step: 0.5 becomes 128, and 1 gives 255.5, which is cut to
  // 255.
  auto b = [](float f) { return static_cast<uint32_t>(mathf::Clamp01(f) * 255.0f + 0.5f); };
  return b(c.x) << IM_COL32_R_SHIFT | b(c.y) << IM_COL32_G_SHIFT | b(c.z) << IM_COL32_B_SHIFT |
         b(c.w) << IM_COL32_A_SHIFT;
}

void UiDrawContext::Polygon(const vec2* points, const vec2* uvs, int count, void* texture, uint32_t color) const {
  if (count < 3 || (color & IM_COL32_A_MASK) == 0) return;
  void* tex = texture ? texture : whiteTexture;
  list->PushTextureID(tex);
  list->PrimReserve((count - 2) * 3, count);
  // Read after PrimReserve, which may restart the index count, and before PrimWriteVtx advances
  // it.
  ImDrawIdx base = static_cast<ImDrawIdx>(list->_VtxCurrentIdx);
  for (int i = 0; i < count; ++i) {
    vec2 uv = texture ? uvs[i] : whiteUv;
    list->PrimWriteVtx(ImVec2(points[i].x, screenHeight - points[i].y), ImVec2(uv.x, uv.y), color);
  }
  // A fan around point 0: a quad gives 0,1,2 and 0,2,3, exactly the six indices reserved above.
  for (int i = 1; i + 1 < count; ++i) {
    list->PrimWriteIdx(base);
    list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    list->PrimWriteIdx(static_cast<ImDrawIdx>(base + i + 1));
  }
  list->PopTextureID();
}

void UiDrawContext::Quad(const vec2 corners[4], const vec2 uvs[4], void* texture, uint32_t color) const {
  Polygon(corners, uvs, 4, texture, color);
}

void UiDrawContext::PushClip(const UiElement& e) const {
  if (!e.clipped) return;
  // The flip swaps top and bottom: on a screen 720 high, y from 100 to 300 becomes 420 to 620.
  list->PushClipRect(ImVec2(e.clip.min.x, screenHeight - e.clip.max.y),
                     ImVec2(e.clip.max.x, screenHeight - e.clip.min.y), true);
}

void UiDrawContext::PopClip(const UiElement& e) const {
  if (e.clipped) list->PopClipRect();
}

}  // namespace roost
