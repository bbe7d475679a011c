#pragma once
// Remote methods: component methods other players call by name. A component
// declares them once with its other members,
//
//   void Crate::Describe(TypeBuilder<Crate>& t) {
//     t.Field("hp", &Crate::hp).Rpc("DamageRPC", &Crate::DamageRPC);
//   }
//   void Crate::DamageRPC(float amount, int32_t by, const net::CallInfo& info);
//
// and a call reaches the method whose name and parameter types match the
// arguments that came. A trailing `const net::CallInfo&` parameter is not
// sent: it tells the handler who made the call and who owns the view.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/engine/type_registry.h"
#include "platform/net/wire_codec.h"

namespace roost {

namespace net {
class NetView;

struct CallInfo {
  int32_t sender = 0;     // who made the call: the relay's stamp, never the payload's
  int32_t owner = 0;      // the view's owner when the call ran
  int32_t master = 0;     // the master client when the call ran
  double serverTime = 0;  // when the relay passed it on (the caller's clock for calls run at once)
  NetView* view = nullptr;
  bool fromOwner() const { return sender != 0 && sender == owner; }
  bool fromMaster() const { return sender != 0 && sender == master; }
};
}  // namespace net

struct RemoteMethodDesc {
  std::string name;
  std::string signature;  // "float, int": for messages
  std::function<bool(const wire::Array&)> accepts;
  std::function<void(Component&, const wire::Array&, const net::CallInfo&)> invoke;
};

namespace net::detail {

template <class... A>
struct Params {
  using Tuple = std::tuple<std::remove_cvref_t<A>...>;
  static constexpr size_t count = sizeof...(A);
  static constexpr bool withInfo = [] {
    if constexpr (count == 0)
      return false;
    else
      return std::is_same_v<std::tuple_element_t<count - 1, Tuple>, CallInfo>;
  }();
  static constexpr size_t wireCount = withInfo ? count - 1 : count;
  template <size_t I>
  using At = std::tuple_element_t<I, Tuple>;

  template <size_t... I>
  static bool Accepts(const wire::Array& args, std::index_sequence<I...>) {
    return args.size() == wireCount && (WireCodec<At<I>>::Match(args[I]) && ...);
  }
  template <size_t... I>
  static std::string Signature(std::index_sequence<I...>) {
    std::string s;
    ((s += (s.empty() ? "" : ", "), s += WireCodec<At<I>>::Name()), ...);
    return s;
  }
  template <class T, class Fn, size_t... I>
  static void Invoke(T& self, Fn fn, const wire::Array& args, const CallInfo& info, std::index_sequence<I...>) {
    if constexpr (withInfo)
      (self.*fn)(WireCodec<At<I>>::Decode(args[I])..., info);
    else
      (self.*fn)(WireCodec<At<I>>::Decode(args[I])...);
  }
};

template <class T, class Fn, class... A>
void BindRemote(TypeDesc& d, const char* name, Fn fn) {
  using P = Params<A...>;
  using Seq = std::make_index_sequence<P::wireCount>;
  auto m = std::make_shared<RemoteMethodDesc>();
  m->name = name;
  m->signature = P::Signature(Seq{});
  m->accepts = [](const wire::Array& args) { return P::Accepts(args, Seq{}); };
  m->invoke = [fn](Component& c, const wire::Array& args, const CallInfo& info) {
    P::Invoke(static_cast<T&>(c), fn, args, info, Seq{});
  };
  d.remoteMethods.push_back(std::move(m));
}

}  // namespace net::detail

template <class T>
struct RemoteMethodBinder {
  template <class C, class R, class... A>
  static void Bind(TypeDesc& d, const char* name, R (C::*fn)(A...)) {
    static_assert(std::is_base_of_v<C, T>, "a remote method must belong to the component or a base");
    net::detail::BindRemote<T, decltype(fn), A...>(d, name, fn);
  }
  template <class C, class R, class... A>
  static void Bind(TypeDesc& d, const char* name, R (C::*fn)(A...) const) {
    static_assert(std::is_base_of_v<C, T>, "a remote method must belong to the component or a base");
    net::detail::BindRemote<T, decltype(fn), A...>(d, name, fn);
  }
};

namespace net {
// The first remote method of `type` with that name whose parameters take
// `args`; null when none does.
const RemoteMethodDesc* FindRemoteMethod(const TypeDesc& type, std::string_view name, const wire::Array& args);
// "DamageRPC(float, int)" for each method of that name, for messages.
std::string RemoteSignatures(const TypeDesc& type, std::string_view name);
// "float, int" of what arrived.
std::string ArgumentTypes(const wire::Array& args);
}  // namespace net

}  // namespace roost
