/*
 * Lists a light's settings as named fields for the type registry, and registers the light with its
 * own context's render system when enabled and takes it out again when disabled.
 */
#include "platform/render/light.h"

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/render/render_system.h"

namespace roost {

ROOST_COMPONENT_IMPL(Light)

void Light::Describe(TypeBuilder<Light>& t) {
  t.Field("lightType", &Light::lightType)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("shadows", &Light::shadows)
      .Field("shadowStrength", &Light::shadowStrength)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle);
}

void Light::OnEnable() { RenderSystem::For(context()).Register(this); }
void Light::OnDisable() { RenderSystem::For(context()).Unregister(this); }

}  // namespace roost
