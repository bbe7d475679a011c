#pragma once
// Draws frames with OpenGL 3.3 core into the current GL context: banded
// "cartoon" sun light over flat colours, soft sun shadows from a shadow map,
// point and spot lights, ambient light with a baked term, fog, inverted-hull
// outlines, alpha or additive sprites, and the screen effects (ambient
// occlusion, bloom with a colour grade, sun shafts) on an off-screen picture.
// Meshes of one mesh and material are drawn instanced; merged chunks of
// static meshes keep their shadow depth between frames.
// Create it with the window's GL context current.

#include <memory>
#include <string>

#include "platform/render/renderer.h"

namespace roost {

// The sun's shadow filter, by taps of 2 x 2 filtered depth tests per pixel:
// 1 (an edge two shadow texels wide), 4 (three) or 16 (five).
enum class ShadowFilter { Hard, Soft, Wide };

struct GlRendererOptions {
  int shadowMapSize = 2048;
};

class GlRenderer : public Renderer {
 public:
  // Null with a message when the context lacks what the renderer needs.
  static std::unique_ptr<GlRenderer> Create(std::string& error, const GlRendererOptions& options = {});
  ~GlRenderer() override;

  const char* name() const override { return "opengl"; }
  bool drawsPixels() const override { return true; }
  void DrawScene(const RenderFrame& frame) override;
  void DrawUi(ImDrawData* data) override;
  bool ReadPixels(Bitmap& out) override;
  void* UiTextureId(const Bitmap* image) override;
  // The drawing surface's size, for frames drawn before the scene gives one.
  void SetSurfaceSize(int width, int height);
  // On (the default): meshes sharing a mesh and material go in one call per
  // batch. Off: one call per mesh, to compare against.
  void SetInstancing(bool on);
  // On (the default): a merged chunk's runs of faces that all look away from
  // the camera are left out of its call, and its blocks' faces turned from
  // the sun out of the sun's shadow map. Off: the whole chunk is sent.
  void SetFacingRuns(bool on);
  // How softly the sun's shadow edges are filtered (Soft by default).
  void SetShadowFilter(ShadowFilter filter);
  // On (the default): the shadow depth of merged static chunks is kept
  // while the sun, the shadow window and the chunks stay the same, and is
  // the shadow map of frames without dynamic casters in the window. Off:
  // every caster is drawn into the shadow map every frame.
  void SetShadowCache(bool on);

  struct Impl;

 private:
  GlRenderer();
  std::unique_ptr<Impl> impl_;
};

}  // namespace roost
