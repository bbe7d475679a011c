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
};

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
  SunLight sun;
  std::vector<DrawItem> items;
  std::vector<SpriteVertex> spriteVertices;
  std::vector<CameraView> cameras;

  void Clear() {
    items.clear();
    spriteVertices.clear();
    cameras.clear();  // (the views' vectors are rebuilt each frame)
  }
};

}  // namespace roost
