#pragma once
// Turns touches and the mouse into pointer events on the interface: enter
// and exit as a pointer moves over elements, down and up on press and
// release, a click when the release lands on the object that took the press,
// and drags once a press has moved past the drag threshold (a drag takes the
// press away from a button, so scrolling a list never clicks it).

#include <map>
#include <vector>

#include "platform/engine/life.h"
#include "platform/ui/pointer_events.h"

namespace roost {

class UiSystem;

class PointerInput {
 public:
  explicit PointerInput(UiSystem& ui) : ui_(ui) {}
  void Process();

 private:
  struct Pointer {
    PointerEventData data;
    std::vector<Weak<GameObject>> hovered;
    Weak<GameObject> lastPress;  // for click counts
    bool pressed = false;
  };
  void Press(Pointer& p);
  void Move(Pointer& p);
  void Release(Pointer& p);
  void Hover(Pointer& p, GameObject* over);

  UiSystem& ui_;
  Pointer mouse_;
  std::map<int, Pointer> touches_;
};

// Climbs from `g` to the first object with an enabled component handling H.
template <class H>
GameObject* FindEventHandler(GameObject* g);
// Calls H's method on every enabled handler on `g`; false when there is none.
template <class H, class F>
bool ExecuteOn(GameObject* g, F&& call);

}  // namespace roost

#include "platform/engine/object.h"

namespace roost {

template <class H>
GameObject* FindEventHandler(GameObject* g) {
  for (Transform* t = g ? &g->transform() : nullptr; t; t = t->parent()) {
    for (auto& c : t->gameObject().components())
      if (!c->destroyed() && c->isActiveAndEnabled() && ComponentCast<H>(c.get())) return &t->gameObject();
  }
  return nullptr;
}

template <class H, class F>
bool ExecuteOn(GameObject* g, F&& call) {
  if (!g) return false;
  std::vector<Weak<Component>> handlers;
  for (auto& c : g->components())
    if (!c->destroyed() && c->isActiveAndEnabled() && ComponentCast<H>(c.get())) handlers.emplace_back(c.get());
  // Handlers may destroy or disable each other; skip the ones that went.
  for (Weak<Component>& w : handlers)
    if (Component* c = w.get(); c && c->isActiveAndEnabled()) call(*dynamic_cast<H*>(c));
  return !handlers.empty();
}

}  // namespace roost
