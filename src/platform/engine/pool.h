#pragma once
// An object pool: copies of one template made ahead of time, taken at a
// position and rotation (activated) and returned (deactivated). Taking from an
// empty pool makes one more copy.

#include <string>
#include <vector>

#include "platform/engine/life.h"
#include "platform/engine/mathf.h"

namespace roost {

class Context;
class GameObject;
class Transform;

class ObjectPool {
 public:
  // `parent` holds the idle copies (may be null: they become roots).
  ObjectPool(Context& ctx, std::string templateName, Transform* parent = nullptr);

  // Makes copies until `count` are idle.
  void Prewarm(int count);
  // An active copy at the placement, or null when the template is missing.
  GameObject* Take(const vec3& position, const quat& rotation);
  // Deactivates the copy and keeps it for the next Take. Copies of other
  // pools, or destroyed ones, are ignored.
  void Return(GameObject* obj);

  const std::string& templateName() const { return templateName_; }
  int idleCount() const { return static_cast<int>(idle_.size()); }
  int totalCount() const { return static_cast<int>(all_.size()); }
  bool Owns(const GameObject* obj) const;

 private:
  GameObject* Make();
  void Prune();

  Context& ctx_;
  std::string templateName_;
  Weak<GameObject> parent_;
  std::vector<Weak<GameObject>> idle_;
  std::vector<Weak<GameObject>> all_;
};

}  // namespace roost
