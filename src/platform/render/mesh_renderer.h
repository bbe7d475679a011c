#pragma once
// Draws a mesh at its object's placement with one material: a flat colour,
// optionally multiplied by a texture, lit in soft bands by the sun (or
// unlit), with an optional dark outline. Disabling the component (or
// deactivating the object) hides it.

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/mathf.h"

namespace roost {

struct Mesh;
struct Bitmap;

class MeshRenderer : public Component {
  ROOST_COMPONENT(MeshRenderer)
 public:
  std::string mesh = "Cube";  // a built-in shape or content/meshes/<name>.obj
  Color color{1.0f};
  std::string texture;  // name in the texture library; empty for none
  vec2 tiling{1.0f};
  bool unlit = false;
  bool outline = false;
  Color outlineColor{0.08f, 0.06f, 0.06f, 1.0f};
  float outlineWidth = 0.025f;  // object units along the normals
  bool castShadows = true;
  bool receiveShadows = true;
  // Scenery that rarely changes: drawn merged with its neighbours of the
  // same material (see StaticBatches). It may still move or change colour;
  // that merges its chunk again, which costs more than drawing it alone.
  bool isStatic = false;

  // The ambient term the render system baked for this placement (see
  // RenderSystem::RequestAmbientBake); once the object moves it is not used.
  struct AmbientBake {
    bool valid = false;
    mat4 model{1.0f};
    float corners[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  };
  AmbientBake ambientBake;

  bool visible() const { return isActiveAndEnabled(); }
  void SetVisible(bool on) { SetEnabled(on); }
  // Draws a mesh made in code instead of the named one.
  void SetMesh(std::shared_ptr<const Mesh> m);
  // The mesh and texture to draw, looked up again when their names change.
  const Mesh* ResolvedMesh();
  const Bitmap* ResolvedTexture();

  // The slot in the static chunks while merged, -1 otherwise.
  int staticSlot() const { return staticSlot_; }

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<MeshRenderer>& t);

 private:
  friend class StaticBatches;
  friend class RenderSystem;
  int staticSlot_ = -1;
  int renderSlot_ = -1;  // in the render system's list while enabled
  std::shared_ptr<const Mesh> mesh_;
  std::string meshName_;
  bool meshFromCode_ = false;
  bool meshLooked_ = false;
  std::shared_ptr<const Bitmap> texture_;
  std::string textureName_;
};

}  // namespace roost
