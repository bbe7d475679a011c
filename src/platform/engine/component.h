#pragma once
// The base of every behaviour attached to an object. Components act only from
// the frame loop; see Context::Step for the order of calls within a frame.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/life.h"
#include "platform/engine/sequence.h"

namespace roost {

class Context;
class GameObject;
class Transform;
class Collider;
struct Collision;
struct TypeDesc;
template <class T>
class TypeBuilder;

// Declares the type description of a component; put it first in the class.
// The matching ROOST_COMPONENT_IMPL(T) goes in the .cpp file.
#define ROOST_COMPONENT(T)                                                \
 public:                                                                  \
  static const ::roost::TypeDesc& StaticType();                           \
  const ::roost::TypeDesc& type() const override { return StaticType(); } \
  const char* TypeName() const override { return #T; }                    \
                                                                          \
 private:

class Component;
template <class T>
T* ComponentCast(Component* c);

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Components come from the component heap (see component_heap.h).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size);

  virtual const TypeDesc& type() const = 0;
  virtual const char* TypeName() const = 0;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  const std::string& name() const;
  Context& context() const;
  Life& life() { return life_; }
  bool destroyed() const { return destroyed_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;

  // Life cycle, called by the engine only.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDestroy() {}

  // Physics contacts (the physics back end raises them).
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}

  // Timed sequences owned by this component: they end when its object is
  // destroyed or deactivated, or when stopped.
  SequenceHandle StartSequence(Sequence seq);
  void StopSequence(SequenceHandle h);
  void StopAllSequences();

  // Delayed calls of one of this type's named methods.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float period);
  void CancelInvoke(std::string_view method);
  void CancelInvoke();
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;
  // Calls a named method of this component's type now; false if it has none.
  bool CallMethod(std::string_view method);

 private:
  friend class GameObject;
  friend class Context;
  template <class T>
  friend T* ComponentCast(Component* c);
  GameObject* owner_ = nullptr;
  int typeId_ = -1;  // type()->id when the description is of this very class
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not
  bool destroyed_ = false;
  int updateSlot_ = -1;
  int lateSlot_ = -1;
  int fixedSlot_ = -1;
  Life life_;
};

namespace detail {

// What a cast of a component of one type to T gives, learnt on first use:
// 0 not known yet, 2 not a T, odd: (offset of the T inside it) * 2 + 1.
inline constexpr int kCastTypes = 1024;
template <class T>
struct CastTable {
  static inline std::atomic<int32_t> slots[kCastTypes];
};

}  // namespace detail

// dynamic_cast<T*>(c) for components, without the walk through the class
// hierarchy once a component type has been cast to T: the frame looks up
// the same few types on the same objects over and over.
template <class T>
T* ComponentCast(Component* c) {
  if constexpr (std::is_base_of_v<T, Component>) {
    return c;
  } else {
    const int id = c->typeId_;
    if (id < 0 || id >= detail::kCastTypes) return dynamic_cast<T*>(c);
    std::atomic<int32_t>& slot = detail::CastTable<T>::slots[id];
    int32_t v = slot.load(std::memory_order_relaxed);
    if (v == 0) {
      T* t = dynamic_cast<T*>(c);
      const std::ptrdiff_t offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : 0;
      v = t ? static_cast<int32_t>(offset * 2 + 1) : 2;
      slot.store(v, std::memory_order_relaxed);
      return t;
    }
    if (v == 2) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (v - 1) / 2);
  }
}

}  // namespace roost
