/*
 * Publishes a mesh renderer's settings, registers it with the render system while enabled, and
 * turns its mesh and texture names into data. The Resolved methods go to the context's libraries
 * only when a name is new or has changed, and hold a shared pointer, so the raw pointer they
 * return stays good until the next lookup or SetMesh.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_system.h"
#include "platform/render/texture_library.h"

namespace roost {

ROOST_COMPONENT_IMPL(MeshRenderer)

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh)
      .Field("color", &MeshRenderer::color)
      .Field("texture", &MeshRenderer::texture)
      .Field("tiling", &MeshRenderer::tiling)
      .Field("unlit", &MeshRenderer::unlit)
      .Field("outline", &MeshRenderer::outline)
      .Field("outlineColor", &MeshRenderer::outlineColor)
      .Field("outlineWidth", &MeshRenderer::outlineWidth)
      .Field("castShadows", &MeshRenderer::castShadows)
      .Field("receiveShadows", &MeshRenderer::receiveShadows)
      .Field("static", &MeshRenderer::isStatic);
}

void MeshRenderer::OnEnable() { RenderSystem::For(context()).Register(this); }
void MeshRenderer::OnDisable() { RenderSystem::For(context()).Unregister(this); }

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> m) {
  mesh_ = std::move(m);
  // From here on the mesh name is ignored, even if m is null.
  meshFromCode_ = true;
}

const Mesh* MeshRenderer::ResolvedMesh() {
  if (meshFromCode_) return mesh_.get();
  if (!meshLooked_ || meshName_ != mesh) {
    meshName_ = mesh;
    meshLooked_ = true;
    mesh_ = RenderSystem::For(context()).meshes().Get(mesh);
  }
  return mesh_.get();
}

const Bitmap* MeshRenderer::ResolvedTexture() {
  // The last texture stays held, so setting the same name again needs no lookup.
  if (texture.empty()) return nullptr;
  if (textureName_ != texture) {
    textureName_ = texture;
    texture_ = RenderSystem::For(context()).textures().Get(texture);
  }
  return texture_.get();
}

}  // namespace roost
