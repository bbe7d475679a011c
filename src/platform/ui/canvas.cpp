/*
 * Registers canvases with the UiSystem while they are enabled and answers which canvas decides the
 * draw order.
 */
#include "platform/ui/canvas.h"

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/ui/ui_system.h"

namespace roost {

ROOST_COMPONENT_IMPL(Canvas)

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("planeDistance", &Canvas::planeDistance);
}

bool Canvas::isRootCanvas() const {
  Transform* p = transform().parent();
  // The search starts at the parent so that this canvas cannot find itself.
  return !p || !p->gameObject().GetComponentInParent<Canvas>();
}

// Climbs from canvas to enclosing canvas and stops at the first that overrides sorting, or at the
// outermost one, so the result is never null.
const Canvas* Canvas::sortingCanvas() const {
  for (const Canvas* c = this;;) {
    if (c->overrideSorting) return c;
    Transform* p = c->transform().parent();
    const Canvas* up = p ? p->gameObject().GetComponentInParent<Canvas>() : nullptr;
    if (!up) return c;
    c = up;
  }
}

void Canvas::OnEnable() { context().Get<UiSystem>().AddCanvas(this); }
void Canvas::OnDisable() { context().Get<UiSystem>().RemoveCanvas(this); }

}  // namespace roost
