#pragma once
// An ordered list of objects with constant-time removal: each member keeps
// its slot number, removal leaves a hole, and the holes are closed (order
// kept) the next time the whole list is read. Scenes of thousands of objects
// load and unload without quadratic searches.

#include <vector>

namespace roost {

template <class T, int T::*Slot>
class ObjectList {
 public:
  void Add(T* item) {
    if (item->*Slot >= 0) return;
    item->*Slot = static_cast<int>(items_.size());
    items_.push_back(item);
  }
  void Remove(T* item) {
    int s = item->*Slot;
    if (s < 0) return;
    items_[s] = nullptr;
    item->*Slot = -1;
    ++holes_;
  }
  bool Contains(const T* item) const { return item->*Slot >= 0; }
  // The members in order, holes closed.
  const std::vector<T*>& items() const {
    if (holes_ > 0) Compact();
    return items_;
  }
  bool empty() const { return items_.size() == holes_; }
  // Iterates without closing holes (safe while members are removed).
  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (T* t = items_[i]) f(t);
  }

 private:
  void Compact() const {
    size_t w = 0;
    for (size_t r = 0; r < items_.size(); ++r) {
      T* t = items_[r];
      if (!t) continue;
      t->*Slot = static_cast<int>(w);
      items_[w++] = t;
    }
    items_.resize(w);
    holes_ = 0;
  }
  mutable std::vector<T*> items_;
  mutable size_t holes_ = 0;
};

}  // namespace roost
