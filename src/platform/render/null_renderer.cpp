/*
 * Counts what a frame would have drawn without drawing it. The frame count runs on, while the
 * other scene figures describe the latest DrawScene alone.
 */
#include "platform/render/null_renderer.h"

#include <imgui.h>

#include "platform/render/mesh.h"

namespace roost {

void NullRenderer::DrawScene(const RenderFrame& frame) {
  ++stats_.frames;
  stats_.cameras = static_cast<int>(frame.cameras.size());
  stats_.meshes = stats_.triangles = stats_.spriteVertices = 0;
  stats_.mergedChunks = stats_.mergedMembers = 0;
  for (const CameraView& v : frame.cameras) {
    stats_.meshes += static_cast<int>(v.items.size());
    // Items are counted per camera: a mesh of 12 triangles seen by two cameras adds 2 meshes and
    // 24 triangles.
    for (uint32_t i : v.items) {
      const DrawItem& it = frame.items[i];
      stats_.triangles += static_cast<int>(it.mesh->triangleCount());
      if (it.mergedMembers) ++stats_.mergedChunks, stats_.mergedMembers += static_cast<int>(it.mergedMembers);
    }
    for (const SpriteBatch& b : v.sprites) stats_.spriteVertices += static_cast<int>(b.count);
  }
  stats_.postPasses = RequestedPostPasses(frame);
}

void NullRenderer::DrawUi(ImDrawData* data) { stats_.uiCommandLists = data ? data->CmdListsCount : 0; }

}  // namespace roost
