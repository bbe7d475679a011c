#pragma once
// An object of a scene: a name, tag, layer, active flag, a transform and an
// ordered list of components.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/life.h"
#include "platform/engine/transform.h"

namespace roost {

class Context;

class GameObject {
 public:
  GameObject(Context& ctx, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  std::string tag = "Untagged";

  Context& context() const { return *ctx_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Life& life() { return life_; }
  uint64_t id() const { return id_; }

  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }
  void SetLayerRecursively(int layer);
  bool CompareTag(std::string_view t) const { return tag == t; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  bool destroyed() const { return destroyed_; }
  bool pendingDestroy() const { return pendingDestroy_; }
  bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  int sceneIndex() const { return sceneIndex_; }

  // Components.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  Component* AddComponentByTypeName(std::string_view typeName);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentCast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    GetComponents(out);
    return out;
  }
  Component* GetComponentByTypeName(std::string_view typeName) const;

  // Searches this object, then its parents (active or not, the way the game
  // looks up its owners).
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<T>()) return c;
    return nullptr;
  }
  // Searches this object and its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* c = GetComponent<T>()) return c;
    for (Transform* child : transform_.children())
      if (auto* c = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return c;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents(out);
    for (Transform* child : transform_.children())
      child->gameObject().template GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }

  // Sends a named method call to every component that has it.
  int SendMessage(std::string_view method);

  // Engine use.
  void Attach(std::unique_ptr<Component> c);
  void OnParentChanged();
  int RootIndex() const;

 private:
  friend class Context;
  friend class Component;
  void RefreshActive(bool parentActive);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);

  Context* ctx_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  Life life_;
  uint64_t id_ = 0;
  int layer_ = 0;
  int sceneIndex_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // false until the object enters the world
  bool inWorld_ = false;            // staged objects (being loaded) are not in the world yet
  bool destroyed_ = false;
  bool pendingDestroy_ = false;
  bool dontDestroyOnLoad_ = false;
  // Places in the context's lists (-1: not there).
  int rootSlot_ = -1;
  int allSlot_ = -1;
  int ownedSlot_ = -1;
};

}  // namespace roost
