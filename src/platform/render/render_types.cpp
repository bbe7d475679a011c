/*
 * Puts the drawing components into the registry that Types() returns, one templated Add per class;
 * a new drawing component needs its own Add line and its header here.
 */
#include "platform/render/render_types.h"

#include "platform/engine/type_registry.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"

namespace roost {

void RegisterRenderTypes() {
  TypeRegistry& t = Types();
  t.Add<Camera>();
  t.Add<Light>();
  t.Add<MeshRenderer>();
  t.Add<LineRenderer>();
  t.Add<TrailRenderer>();
  t.Add<ParticleSystem>();
  t.Add<BlobShadow>();
}

}  // namespace roost
