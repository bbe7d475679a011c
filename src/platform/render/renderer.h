#pragma once
// A drawing back end. The render system hands it one frame of the scene each
// frame; the window then asks it to draw the interface on top and, for
// screenshots, to read the picture back. The null renderer draws nothing and
// only counts, so headless games run the same frame loop.

#include "platform/render/bitmap.h"
#include "platform/render/render_frame.h"

struct ImDrawData;

namespace roost {

struct RenderStats {
  int frames = 0;
  int cameras = 0;              // last frame
  int meshes = 0;               // last frame, summed over cameras
  int triangles = 0;            // last frame
  int spriteVertices = 0;       // last frame
  int uiCommandLists = 0;       // last frame
  int drawCalls = 0;            // last frame, scene and shadow passes
  int shadowDrawCalls = 0;      // last frame
  int mergedChunks = 0;         // last frame, chunks of static meshes drawn (counted in meshes too)
  int mergedMembers = 0;        // last frame, the static meshes in them
  int staticShadowRedraws = 0;  // last frame: 1 when the kept shadow depth of the chunks was drawn again
  int gpuObjects = 0;           // buffers and textures held for meshes and pictures now
  uint32_t postPasses = 0;      // PostPass bits drawn last frame
};

// An interface context is going away: a renderer that drew it lets go of it
// (its GL side can only be freed while that renderer's GL context lives).
void ForgetUiContext(const void* imguiContext);

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual const char* name() const = 0;
  // False for the null renderer.
  virtual bool drawsPixels() const = 0;
  virtual void DrawScene(const RenderFrame& frame) = 0;
  // Draws Dear ImGui output over the scene; call it with the ImGui context
  // that produced `data` current.
  virtual void DrawUi(ImDrawData* data) = 0;
  // The picture drawn so far this frame, top row first.
  virtual bool ReadPixels(Bitmap& out) = 0;
  // What an interface image passes to Dear ImGui as its texture id to show
  // `image` (the GL renderer uploads it on first use).
  virtual void* UiTextureId(const Bitmap* image) = 0;

  const RenderStats& stats() const { return stats_; }

 protected:
  RenderStats stats_;
};

}  // namespace roost
