#pragma once
// Draws nothing; counts what it was given, so headless tests can see what the
// cameras would have drawn.

#include "platform/render/renderer.h"

namespace roost {

class NullRenderer : public Renderer {
 public:
  const char* name() const override { return "null"; }
  bool drawsPixels() const override { return false; }
  void DrawScene(const RenderFrame& frame) override;
  void DrawUi(ImDrawData* data) override;
  bool ReadPixels(Bitmap&) override { return false; }
  // Any stable non-null value: headless interfaces only compare ids.
  void* UiTextureId(const Bitmap* image) override { return const_cast<Bitmap*>(image); }
};

}  // namespace roost
