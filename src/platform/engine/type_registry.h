#pragma once
// Descriptions of component types: a name, a factory, the authored fields
// (name, type, default) that scenes and templates may set, and the named
// methods that delayed calls, messages and animation events can reach.
//
// In the component's .cpp:
//   ROOST_COMPONENT_IMPL(Spinner)
//   void Spinner::Describe(TypeBuilder<Spinner>& t) {
//     t.Field("speed", &Spinner::speed).Method("Stop", &Spinner::Stop);
//   }
// The default of a field is the value a new component has.

#include <cassert>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/component.h"
#include "platform/engine/field_codec.h"

namespace roost {

using Json = nlohmann::json;

struct FieldDesc {
  std::string name;
  std::string typeName;
  std::function<bool(Component&, const Json&, FieldLoad&, std::string& error)> set;
  std::function<Json(const Component&)> get;
  Json defaultValue;
};

struct MethodDesc {
  std::string name;
  std::function<void(Component&)> call;
};

// Methods other players may call. The multiplayer layer defines both
// (platform/net/remote_method.h); a component that declares remote methods
// includes that header.
struct RemoteMethodDesc;
template <class T>
struct RemoteMethodBinder;

struct TypeDesc {
  std::string name;
  // Small and dense, for per-type tables (component lookups); -1 for a
  // description not made by BuildType.
  int id = -1;
  // The C++ class described: a component whose class is another (a subclass
  // without its own ROOST_COMPONENT) is looked up the slow way.
  const std::type_info* cppType = nullptr;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<FieldDesc> fields;
  std::vector<MethodDesc> methods;
  std::vector<std::shared_ptr<const RemoteMethodDesc>> remoteMethods;
  bool hasUpdate = false;
  bool hasLateUpdate = false;
  bool hasFixedUpdate = false;

  const FieldDesc* FindField(std::string_view n) const;
  const MethodDesc* FindMethod(std::string_view n) const;
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeDesc& d) : d_(d) {}

  template <class F>
  TypeBuilder& Field(const char* name, F T::*member) {
    // "type", "enabled", "add" and "comment" are keys of the component entry itself.
    assert(std::string_view(name) != "type" && std::string_view(name) != "enabled" && std::string_view(name) != "add" &&
           std::string_view(name) != "comment");
    FieldDesc f;
    f.name = name;
    f.typeName = FieldCodec<F>::Name();
    f.set = [member](Component& c, const Json& j, FieldLoad& load, std::string& err) {
      return FieldCodec<F>::Read(j, static_cast<T&>(c).*member, load, err);
    };
    f.get = [member](const Component& c) { return FieldCodec<F>::Write(static_cast<const T&>(c).*member); };
    if constexpr (std::is_default_constructible_v<T>) {
      T probe;
      f.defaultValue = FieldCodec<F>::Write(probe.*member);
    }
    d_.fields.push_back(std::move(f));
    return *this;
  }

  TypeBuilder& Method(const char* name, void (T::*fn)()) {
    d_.methods.push_back({name, [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
    return *this;
  }

  // A method other players may call by name: t.Rpc("Hit", &Crate::Hit).
  template <class Fn>
  TypeBuilder& Rpc(const char* name, Fn fn) {
    RemoteMethodBinder<T>::Bind(d_, name, fn);
    return *this;
  }

  // Picks up the fields and methods a base component declared.
  template <class Base>
  TypeBuilder& Inherit() {
    const TypeDesc& b = Base::StaticType();
    for (auto& f : b.fields) d_.fields.push_back(f);
    for (auto& m : b.methods) d_.methods.push_back(m);
    for (auto& m : b.remoteMethods) d_.remoteMethods.push_back(m);
    return *this;
  }

 private:
  TypeDesc& d_;
};

namespace detail {
int NextTypeId();
}  // namespace detail

template <class T>
TypeDesc* BuildType(const char* name) {
  auto* d = new TypeDesc;  // lives for the process: type tables are constant
  d->name = name;
  d->id = detail::NextTypeId();
  d->cppType = &typeid(T);
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    d->create = [] { return std::unique_ptr<Component>(new T()); };
  }
  d->hasUpdate = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  d->hasLateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  d->hasFixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  TypeBuilder<T> b(*d);
  if constexpr (requires { T::Describe(b); }) T::Describe(b);
  return d;
}

#define ROOST_COMPONENT_IMPL(T)                                    \
  const ::roost::TypeDesc& T::StaticType() {                       \
    static const ::roost::TypeDesc* d = ::roost::BuildType<T>(#T); \
    return *d;                                                     \
  }

// Component types by name, for scenes and templates. Registration is
// explicit (each folder lists its types) and idempotent.
class TypeRegistry {
 public:
  template <class T>
  void Add() {
    Add(T::StaticType());
  }
  void Add(const TypeDesc& d);
  const TypeDesc* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  std::map<std::string, const TypeDesc*, std::less<>> types_;
};

// The process-wide table of types (constant after start-up registration).
TypeRegistry& Types();

}  // namespace roost
