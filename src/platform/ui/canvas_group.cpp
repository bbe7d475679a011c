/*
 * Combines the canvas groups from an object up through its ancestors: alphas multiply, so 0.5
 * inside 0.5 gives 0.25, and one false flag switches the result off.
 */
#include "platform/ui/canvas_group.h"

#include "platform/engine/object.h"
#include "platform/engine/type_registry.h"

namespace roost {

ROOST_COMPONENT_IMPL(CanvasGroup)

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

GroupState GroupStateOf(const GameObject& g) {
  GroupState s;
  for (const Transform* t = &g.transform(); t; t = t->parent()) {
    const CanvasGroup* cg = t->gameObject().GetComponent<CanvasGroup>();
    // A disabled group is skipped entirely, including its ignoreParentGroups.
    if (!cg || !cg->enabled()) continue;
    s.alpha *= cg->alpha;
    s.interactable = s.interactable && cg->interactable;
    s.blocksRaycasts = s.blocksRaycasts && cg->blocksRaycasts;
    // Checked after combining, so the group that ignores its parents still counts itself.
    if (cg->ignoreParentGroups) break;
  }
  return s;
}

}  // namespace roost
