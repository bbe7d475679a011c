#pragma once
// Multicast events with no or one argument. Handlers may subscribe or
// unsubscribe while the event is raised: a handler removed during a raise is
// not called after its removal, a handler added during a raise is called from
// the next raise on.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace roost {

template <class... Args>
class Event {
  static_assert(sizeof...(Args) <= 1, "events carry no or one argument");

 public:
  using Handler = std::function<void(Args...)>;

  int Add(Handler h) {
    int id = nextId_++;
    slots_.push_back({id, std::make_shared<Handler>(std::move(h)), true});
    return id;
  }
  void Remove(int id) {
    for (auto& s : slots_) {
      if (s.id == id && s.alive) {
        s.alive = false;
        dirty_ = true;
      }
    }
    if (depth_ == 0) Compact();
  }
  void Clear() {
    for (auto& s : slots_) s.alive = false;
    dirty_ = true;
    if (depth_ == 0) Compact();
  }
  size_t count() const {
    size_t n = 0;
    for (auto& s : slots_) n += s.alive ? 1 : 0;
    return n;
  }

  void Raise(Args... args) {
    ++depth_;
    const size_t n = slots_.size();
    for (size_t i = 0; i < n; ++i) {
      // Index, not reference: a handler may add slots and move the storage.
      if (slots_[i].alive) {
        // A shared copy keeps the handler alive if it removes itself, and
        // raising allocates nothing.
        std::shared_ptr<Handler> h = slots_[i].fn;
        (*h)(args...);
      }
    }
    if (--depth_ == 0) Compact();
  }
  void operator()(Args... args) { Raise(args...); }

 private:
  struct Slot {
    int id;
    std::shared_ptr<Handler> fn;
    bool alive;
  };
  void Compact() {
    if (!dirty_) return;
    std::erase_if(slots_, [](const Slot& s) { return !s.alive; });
    dirty_ = false;
  }
  std::vector<Slot> slots_;
  int nextId_ = 1;
  int depth_ = 0;
  bool dirty_ = false;
};

// Unsubscribes when it goes out of scope: a component keeps one per event it
// listens to, so destroying the component unsubscribes it.
class Subscription {
 public:
  Subscription() = default;
  template <class... Args>
  Subscription(Event<Args...>& e, typename Event<Args...>::Handler h) {
    int id = e.Add(std::move(h));
    remove_ = [&e, id] { e.Remove(id); };
  }
  Subscription(Subscription&& o) noexcept : remove_(std::move(o.remove_)) { o.remove_ = nullptr; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      remove_ = std::move(o.remove_);
      o.remove_ = nullptr;
    }
    return *this;
  }
  ~Subscription() { Reset(); }
  void Reset() {
    if (remove_) remove_();
    remove_ = nullptr;
  }

 private:
  std::function<void()> remove_;
};

}  // namespace roost
