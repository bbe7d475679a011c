/*
 * Keeps weak references to copies of one template in two lists: all_ records what Make has
 * produced, idle_ holds the copies waiting for reuse. Take draws from idle_ and falls back to Make
 * when nothing usable is left; Return accepts only copies found in all_ and puts them back. Copies
 * can be destroyed elsewhere at any time, so entries are pruned or checked before use.
 */
#include "platform/engine/pool.h"

#include <algorithm>

#include "platform/engine/context.h"
#include "platform/engine/object.h"

namespace roost {

ObjectPool::ObjectPool(Context& ctx, std::string templateName, Transform* parent)
    : ctx_(ctx), templateName_(std::move(templateName)) {
  if (parent) parent_ = &parent->gameObject();
}

GameObject* ObjectPool::Make() {
  Transform* parent = parent_ ? &parent_->transform() : nullptr;
  GameObject* g = ctx_.Instantiate(templateName_, vec3(0), mathf::kIdentity, parent);
  if (!g) return nullptr;
  g->SetActive(false);
  all_.emplace_back(g);
  return g;
}

void ObjectPool::Prune() {
  std::erase_if(idle_, [](const Weak<GameObject>& w) { return !w || w->pendingDestroy(); });
  std::erase_if(all_, [](const Weak<GameObject>& w) { return !w || w->pendingDestroy(); });
}

void ObjectPool::Prewarm(int count) {
  Prune();
  // Only idle copies count: with 3 idle, Prewarm(5) makes 2. A failed Make has to end the loop, as
  // idle_ would not grow.
  while (static_cast<int>(idle_.size()) < count) {
    GameObject* g = Make();
    if (!g) return;
    idle_.emplace_back(g);
  }
}

GameObject* ObjectPool::Take(const vec3& position, const quat& rotation) {
  GameObject* g = nullptr;
  while (!idle_.empty() && !g) {
    // The copy returned last is reused first; entries whose object is gone are dropped on the way.
    g = idle_.back().get();
    idle_.pop_back();
    if (g && g->pendingDestroy()) g = nullptr;
  }
  if (!g) g = Make();
  if (!g) return nullptr;
  // Placed while still inactive, so the copy is already in position when it is activated.
  g->transform().SetPositionAndRotation(position, rotation);
  g->SetActive(true);
  return g;
}

bool ObjectPool::Owns(const GameObject* obj) const {
  return obj && std::any_of(all_.begin(), all_.end(), [obj](const Weak<GameObject>& w) { return w.get() == obj; });
}

void ObjectPool::Return(GameObject* obj) {
  // Owns() first: it compares pointers only, so a copy that is already gone
  // is never touched.
  if (!Owns(obj) || obj->pendingDestroy()) return;
  for (auto& w : idle_)
    if (w.get() == obj) return;  // returned twice
  obj->SetActive(false);
  if (parent_ && obj->transform().parent() != &parent_->transform())
    obj->transform().SetParent(&parent_->transform(), false);
  idle_.emplace_back(obj);
}

}  // namespace roost
