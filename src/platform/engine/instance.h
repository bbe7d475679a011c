#pragma once
// The one-of-a-kind components a game reaches through a static `instance`
// (the match controller, the catalogue, the settings): one slot per type per
// context, so two games in one process each have their own. The slot reads
// null once its component is destroyed.
//
//   DataModel* dm = Instance<DataModel>::Get();
//   Instance<DataModel>::Set(this);

#include "platform/engine/context.h"
#include "platform/engine/life.h"

namespace roost {

template <class T>
struct Instance {
  Weak<T> ptr;

  static T* Get() { return Slot().ptr.get(); }
  static T* Get(Context& ctx) { return ctx.Get<Instance<T>>().ptr.get(); }
  static void Set(T* p) { Slot().ptr = p; }
  // Clears the slot only when it still holds `p` (a duplicate going away
  // must not clear the real one).
  static void Clear(T* p) {
    if (Slot().ptr.get() == p) Slot().ptr.Reset();
  }

 private:
  static Instance& Slot() { return Context::Current().Get<Instance<T>>(); }
};

}  // namespace roost
