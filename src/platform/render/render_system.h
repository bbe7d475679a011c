#pragma once
// The drawing side of one context: it knows every enabled camera, light, mesh
// renderer and sprite source, gathers what each camera sees at the end of
// every frame (layer mask and view volume) and hands it to the renderer. With
// no window the renderer is the null one, so headless games run the same
// loop. Reached with RenderSystem::For(ctx).

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/render/render_frame.h"
#include "platform/render/render_settings.h"
#include "platform/render/static_batches.h"

namespace roost {

class Context;
class Camera;
class Component;
class Light;
class MeshLibrary;
class MeshRenderer;
class Renderer;
class SpriteSource;
class TextureLibrary;

class RenderSystem : public EngineSystem {
 public:
  // The context's render system, joined to its frame loop on first use.
  static RenderSystem& For(Context& ctx);
  RenderSystem();
  ~RenderSystem() override;

  Context& context() const { return *ctx_; }
  MeshLibrary& meshes() { return *meshes_; }
  TextureLibrary& textures() { return *textures_; }
  RenderSettings& settings() { return settings_; }
  // The screen effects and the baked ambient term; kept across scenes (they
  // follow the player's settings, not the scene).
  PostEffects& effects() { return effects_; }
  // Asking for the renderer or the frame first gathers and draws a frame the
  // null renderer was spared (see OnFrameEnd).
  Renderer& renderer() {
    CatchUp();
    return *renderer_;
  }
  // Installs a back end; null puts the null renderer back.
  void SetRenderer(std::unique_ptr<Renderer> r);

  // Off: frames are neither gathered nor drawn (measurements of the rest).
  void SetDrawEnabled(bool on) { drawEnabled_ = on; }
  bool drawEnabled() const { return drawEnabled_; }

  // Finds the ground below a point for blob shadows: from, max distance ->
  // hit point and surface normal; false when there is no ground in reach.
  using GroundProbe = std::function<bool(const vec3& from, float maxDistance, vec3& hit, vec3& normal)>;
  void SetGroundProbe(GroundProbe probe) { groundProbe_ = std::move(probe); }
  const GroundProbe& groundProbe() const { return groundProbe_; }

  // The chunks static mesh renderers are merged into, brought up to date
  // when a frame is gathered.
  const StaticBatches& statics() const { return statics_; }
  StaticBatches& statics() { return statics_; }

  // Enabled cameras in drawing order (increasing depth).
  const std::vector<Camera*>& cameras();
  // The last frame gathered.
  const RenderFrame& frame() {
    CatchUp();
    return frame_;
  }
  // Gathers the frame now (the frame loop does it after every late update).
  void BuildFrame();
  // Bakes the ambient term of every mesh where it stands now, before the
  // next frame is gathered: how much of the space around each corner of its
  // bounds the other meshes fill. Done after each scene load by itself; code
  // that builds or changes a map calls it when done.
  void RequestAmbientBake() { bakePending_ = true; }
  void BakeAmbientNow();

  // Components keep these lists current from OnEnable / OnDisable.
  void Register(Camera* c);
  void Unregister(Camera* c);
  void Register(Light* l);
  void Unregister(Light* l);
  void Register(MeshRenderer* m);
  void Unregister(MeshRenderer* m);
  void Register(SpriteSource* s, Component* owner);
  void Unregister(SpriteSource* s);

  void OnFrameEnd() override;
  void OnSceneLoaded() override;

 private:
  void Attach(Context& ctx);
  void GatherSun();
  void GatherLights();
  void GatherCamera(Camera& cam);
  void CatchUp() {
    if (frameOwed_) DrawOwedFrame();
  }
  void DrawOwedFrame();
  void CloseRendererHoles();

  Context* ctx_ = nullptr;
  std::unique_ptr<MeshLibrary> meshes_;
  std::unique_ptr<TextureLibrary> textures_;
  std::unique_ptr<Renderer> renderer_;
  RenderSettings settings_;
  PostEffects effects_;
  GroundProbe groundProbe_;
  bool drawEnabled_ = true;
  bool camerasSorted_ = true;
  bool frameOwed_ = false;
  bool bakePending_ = true;  // the last frame's gather was skipped: nothing draws pixels

  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<MeshRenderer*> meshRenderers_;  // holes (null) until closed up
  size_t rendererHoles_ = 0;
  struct Sprites {
    SpriteSource* source;
    Component* owner;
  };
  std::vector<Sprites> sprites_;
  // Per-renderer index into frame_.items for this frame (-1: not gathered yet).
  std::vector<int> itemOf_;
  std::vector<std::pair<float, int>> lightOrder_;
  RenderFrame frame_;
  StaticBatches statics_;
  uint32_t chunkItems_ = 0;  // frame_.items starts with this many chunks
};

}  // namespace roost
