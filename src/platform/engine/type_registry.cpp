/*
 * Hands out type ids and finds component descriptions, and their fields and methods, by name.
 */
#include "platform/engine/type_registry.h"

#include <atomic>

namespace roost {

namespace detail {
int NextTypeId() {
  static std::atomic<int> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace detail

// A linear search in which the first match wins, so the order of declared and inherited fields
// matters when names repeat.
const FieldDesc* TypeDesc::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}

const MethodDesc* TypeDesc::FindMethod(std::string_view n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

// Stores the address, not a copy, so the description must outlive the registry; a second one with
// the same name replaces the first.
void TypeRegistry::Add(const TypeDesc& d) { types_[d.name] = &d; }

const TypeDesc* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [k, v] : types_) out.push_back(k);
  return out;
}

TypeRegistry& Types() {
  static TypeRegistry r;
  return r;
}

}  // namespace roost
