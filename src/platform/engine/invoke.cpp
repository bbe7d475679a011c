/*
 * Queues named component methods and calls them once the context's clock reaches their time.
 * Schedule resolves the name to a method up front, cancelling only marks entries dead, and Tick
 * makes the due calls and then erases the dead entries.
 */
#include "platform/engine/invoke.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"

namespace roost {

bool InvokeScheduler::Schedule(Component* c, std::string_view method, float delay, float period, bool repeating) {
  const MethodDesc* m = c->type().FindMethod(method);
  if (!m) {
    ctx_.log().Error(std::string("Invoke: ") + c->TypeName() + " has no method '" + std::string(method) + "'");
    return false;
  }
  if (repeating && period <= 0.0f) period = 0.0f;  // every frame
  // The raw pointer is kept beside the Weak as a key for comparison, since the Weak reads null
  // once the component is destroyed.
  entries_.push_back({Weak<Component>(c), c, m, std::string(method), ctx_.time().time + std::max(0.0f, delay), period,
                      repeating, false});
  return true;
}

void InvokeScheduler::Cancel(const Component* c, std::string_view method) {
  for (auto& e : entries_)
    if (e.key == c && e.name == method) e.dead = true;
}

void InvokeScheduler::CancelAll(const Component* c) {
  for (auto& e : entries_)
    if (e.key == c) e.dead = true;
}

bool InvokeScheduler::IsScheduled(const Component* c, std::string_view method) const {
  for (auto& e : entries_)
    if (!e.dead && e.key == c && e.name == method && e.target) return true;
  return false;
}

bool InvokeScheduler::IsScheduled(const Component* c) const {
  for (auto& e : entries_)
    if (!e.dead && e.key == c && e.target) return true;
  return false;
}

size_t InvokeScheduler::count() const {
  size_t n = 0;
  for (auto& e : entries_) n += (!e.dead && e.target) ? 1 : 0;
  return n;
}

void InvokeScheduler::Tick() {
  const double now = ctx_.time().time;
  // The count is fixed before any call, so entries added by a called method wait for a later Tick.
  const size_t n = entries_.size();
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].dead) continue;
    Component* c = entries_[i].target.get();
    if (!c || c->destroyed()) {
      entries_[i].dead = true;
      continue;
    }
    if (entries_[i].at > now) continue;
    const MethodDesc* m = entries_[i].method;
    // The entry is updated before the call, so a method that cancels itself stays cancelled. An
    // entry runs at most once per pass: due at 1.0 with period 0.5 and now 2.2, it moves to 1.5
    // and runs again next Tick.
    if (entries_[i].repeating)
      entries_[i].at += std::max(entries_[i].period, 1e-6f);
    else
      entries_[i].dead = true;
    // The call may schedule or cancel (entries_ may grow: no references kept).
    m->call(*c);
  }
  std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

}  // namespace roost
