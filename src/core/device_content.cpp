/*
 * Fits scene objects to the device when they start. Each component asks for the device class in
 * its own Start, and the answer decides whether the object is destroyed, loses its shadows or is
 * switched on or off.
 */
#include "core/device_content.h"

#include "core/storage.h"
#include "platform/engine/context.h"
#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"
#include "platform/render/mesh_renderer.h"

namespace roost {

ROOST_COMPONENT_IMPL(ContentOptimizer)
ROOST_COMPONENT_IMPL(ActiveOnStrongDevice)

void ContentOptimizer::Describe(TypeBuilder<ContentOptimizer>& t) {
  t.Field("DestroyIfWeakDevice", &ContentOptimizer::DestroyIfWeakDevice)
      .Field("DestroyIfStrongDevice", &ContentOptimizer::DestroyIfStrongDevice);
}

void ContentOptimizer::Start() {
  if (Device::isWeakDevice()) {
    if (DestroyIfWeakDevice) {
      context().Destroy(&gameObject());
      // Leaves before the shadow loop, which has no purpose on an object already given up.
      return;
    }
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>(true)) {
      r->castShadows = false;
      r->receiveShadows = false;
    }
  } else if (DestroyIfStrongDevice) {
    context().Destroy(&gameObject());
  }
}

void ActiveOnStrongDevice::Start() { gameObject().SetActive(!Device::isWeakDevice()); }

}  // namespace roost
