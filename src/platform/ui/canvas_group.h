#pragma once
// Fades and switches off a whole branch of the interface: its alpha
// multiplies every graphic below, and it can make the branch ignore touches
// or refuse interaction. Nested groups combine unless one ignores its parents.

#include "platform/engine/component.h"

namespace roost {

class CanvasGroup : public Component {
  ROOST_COMPONENT(CanvasGroup)

 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
  static void Describe(TypeBuilder<CanvasGroup>& t);
};

// What the groups above an object (itself included) add up to.
struct GroupState {
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& g);

}  // namespace roost
