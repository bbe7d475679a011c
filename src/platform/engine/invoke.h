#pragma once
// Delayed calls of a component's named methods: once after a delay, or
// repeating with a period; cancelled and scheduled again by name.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/life.h"

namespace roost {

class Component;
class Context;
struct MethodDesc;

class InvokeScheduler {
 public:
  explicit InvokeScheduler(Context& ctx) : ctx_(ctx) {}
  // False (and a log line) when the component's type has no such method.
  bool Schedule(Component* c, std::string_view method, float delay, float period, bool repeating);
  void Cancel(const Component* c, std::string_view method);
  void CancelAll(const Component* c);
  bool IsScheduled(const Component* c, std::string_view method) const;
  bool IsScheduled(const Component* c) const;
  void Tick();
  size_t count() const;

 private:
  struct Entry {
    Weak<Component> target;
    const Component* key;
    const MethodDesc* method;
    std::string name;
    double at;
    float period;
    bool repeating;
    bool dead;
  };
  Context& ctx_;
  std::vector<Entry> entries_;
  int depth_ = 0;
};

}  // namespace roost
