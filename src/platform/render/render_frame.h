#pragma once
// Everything one frame draws, gathered from the scene by the render system
// and handed to a renderer: meshes with their placement and material, the
// camera-facing strips of particles, lines, trails and blob shadows, and one
// view per camera in drawing order.

#include <cstdint>
#include <vector>

#include "platform/engine/mathf.h"
#include "platform/render/render_settings.h"

namespace roost {

struct Mesh;
struct Bitmap;

// A frame lights each mesh with at most this many point or spot lights (the
// nearest that reach it), picked from at most kMaxFrameLights per frame.
inline constexpr int kLightsPerItem = 4;
inline constexpr int kMaxFrameLights = 32;

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Bitmap* texture = nullptr;
  mat4 model{1.0f};
  Color color{1.0f};
  vec2 tiling{1.0f};
  Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};
  float outlineWidth = 0.0f;  // 0: no outline
  bool unlit = false;
  bool castShadows = true;
  bool receiveShadows = true;
  int layer = 0;
  vec3 boundsCenter{0.0f};  // world space
  float boundsRadius = 0.0f;
  int8_t lights[kLightsPerItem] = {-1, -1, -1, -1};  // into RenderFrame::lights, nearest first; -1: none
  // The baked ambient term at the eight corners of the mesh's bounds (corner
  // index: x | y << 1 | z << 2, low side 0); drawn blended across the mesh.
  float bakedAmbient[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  // A chunk of merged static meshes: how many (0: an ordinary mesh).
  uint32_t mergedMembers = 0;
};

// A point light (cone cosines below -1) or a spot light.
struct LocalLight {
  vec3 position{0.0f};
  float range = 10.0f;
  vec3 color{1.0f};  // times intensity
  vec3 direction{0.0f, 0.0f, 1.0f};
  float coneOuterCos = -2.0f;
  float coneInnerCos = -2.0f;
  bool shadows = false;  // a spot light that casts shadows
};

// The screen effects drawn after the scene, on an off-screen picture. The
// chain as a whole follows `enabled` (the settings' post-processing switch)
// and is off on weak devices; each pass also has its own switch.
struct PostEffects {
  bool enabled = false;
  bool weakDevice = false;
  bool ambientOcclusion = false;  // screen-space, from the depth picture
  bool bloom = true;              // with the colour grade
  bool sunShafts = true;
  // The baked ambient term; off gives every mesh the same flat ambient.
  bool bakedAmbient = true;
};

enum PostPass : uint32_t { kPostAmbientOcclusion = 1, kPostBloom = 2, kPostSunShafts = 4 };

struct SpriteVertex {
  vec3 position;
  vec2 uv;
  Color color;
};

// A run of triangles in RenderFrame::spriteVertices sharing one texture.
struct SpriteBatch {
  const Bitmap* texture = nullptr;  // null: plain colour
  uint32_t first = 0;
  uint32_t count = 0;  // vertices, three per triangle
  bool additive = false;
};

enum class CameraClearFlags { SolidColor = 0, DepthOnly = 1, Nothing = 2 };

struct CameraView {
  mat4 view{1.0f};
  mat4 projection{1.0f};
  vec3 position{0.0f};
  vec3 forward{0.0f, 0.0f, 1.0f};
  float nearClip = 0.3f;
  float farClip = 1000.0f;
  Color background{0.0f, 0.0f, 0.0f, 1.0f};
  CameraClearFlags clear = CameraClearFlags::SolidColor;
  int viewport[4] = {0, 0, 0, 0};  // x, y, width, height in pixels, from the bottom left
  std::vector<uint32_t> items;     // indices into RenderFrame::items that this camera sees
  std::vector<SpriteBatch> sprites;
};

struct SunLight {
  bool present = false;
  vec3 direction{0.3f, -1.0f, 0.4f};  // the way the light travels, unit length
  Color color{1.0f, 0.96f, 0.88f, 1.0f};
  float intensity = 1.0f;
  bool shadows = false;
  float shadowStrength = 0.6f;
};

struct RenderFrame {
  int width = 0;
  int height = 0;
  RenderSettings settings;
  PostEffects effects;
  SunLight sun;
  std::vector<LocalLight> lights;
  std::vector<DrawItem> items;
  std::vector<SpriteVertex> spriteVertices;
  std::vector<CameraView> cameras;
  // Changes whenever a chunk of merged static meshes is merged again.
  uint64_t staticVersion = 0;
  // The view the sun's shadow window, the nearest lights and the screen
  // effects follow: the main camera's, or the first when none is main.
  uint32_t mainView = 0;
  // The one spot light drawn with shadows (into lights; -1: none): the
  // nearest to the main camera of those that cast them.
  int shadowedSpot = -1;

  const CameraView& main() const { return cameras[mainView < cameras.size() ? mainView : 0]; }

  void Clear() {
    items.clear();
    lights.clear();
    spriteVertices.clear();
    cameras.clear();  // (the views' vectors are rebuilt each frame)
  }
};

// The post passes a frame asks for (PostPass bits). Sun shafts also need a
// sun in front of the main camera; the renderer drops them otherwise.
inline uint32_t RequestedPostPasses(const RenderFrame& f) {
  if (!f.effects.enabled || f.effects.weakDevice || f.cameras.empty()) return 0;
  uint32_t m = 0;
  if (f.effects.ambientOcclusion) m |= kPostAmbientOcclusion;
  if (f.effects.bloom) m |= kPostBloom;
  if (f.effects.sunShafts && f.sun.present) m |= kPostSunShafts;
  return m;
}

}  // namespace roost
