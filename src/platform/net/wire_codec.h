#pragma once
// The game's value types as they travel: each type a remote method may take
// or a stream may carry, the wire type it goes as, and whether a received
// value fits it. Matching is exact (a float never fills an int parameter), so
// a caller and a handler that disagree show up as a logged mismatch instead of
// a silently converted number.
//
//   int, float, double, bool, uint8_t (byte), std::string, vec2, vec3, quat,
//   enumerations (as int), std::vector of any of these, and the raw wire
//   types Array, Table and Value (anything).

#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/mathf.h"
#include "platform/net/wire/value.h"

namespace roost::net {

template <class T, class Enable = void>
struct WireCodec;  // no codec: the type cannot travel

template <class T>
struct ExactWire {
  static bool Match(const wire::Value& v) { return v.get<T>() != nullptr; }
  static T Decode(const wire::Value& v) { return *v.get<T>(); }
  static wire::Value Encode(const T& t) { return wire::Value(t); }
};

template <>
struct WireCodec<int32_t> : ExactWire<int32_t> {
  static const char* Name() { return "int"; }
};
template <>
struct WireCodec<float> : ExactWire<float> {
  static const char* Name() { return "float"; }
};
template <>
struct WireCodec<double> : ExactWire<double> {
  static const char* Name() { return "double"; }
};
template <>
struct WireCodec<bool> : ExactWire<bool> {
  static const char* Name() { return "bool"; }
};
template <>
struct WireCodec<std::string> : ExactWire<std::string> {
  static const char* Name() { return "string"; }
};
template <>
struct WireCodec<wire::Array> : ExactWire<wire::Array> {
  static const char* Name() { return "array"; }
};
template <>
struct WireCodec<wire::Table> : ExactWire<wire::Table> {
  static const char* Name() { return "table"; }
};

template <>
struct WireCodec<uint8_t> {
  static const char* Name() { return "byte"; }
  static bool Match(const wire::Value& v) { return v.getByte() != nullptr; }
  static uint8_t Decode(const wire::Value& v) { return *v.getByte(); }
  static wire::Value Encode(uint8_t b) { return wire::Value::Byte(b); }
};

// Literals travel as strings; they are never received as pointers.
template <>
struct WireCodec<const char*> {
  static wire::Value Encode(const char* s) { return wire::Value(s); }
};

template <>
struct WireCodec<wire::Value> {
  static const char* Name() { return "any"; }
  static bool Match(const wire::Value&) { return true; }
  static wire::Value Decode(const wire::Value& v) { return v; }
  static wire::Value Encode(const wire::Value& v) { return v; }
};

template <>
struct WireCodec<vec2> {
  static const char* Name() { return "vec2"; }
  static bool Match(const wire::Value& v) { return v.get<wire::Vec2>() != nullptr; }
  static vec2 Decode(const wire::Value& v) {
    auto& a = *v.get<wire::Vec2>();
    return {a.x, a.y};
  }
  static wire::Value Encode(const vec2& a) { return wire::Value(wire::Vec2{a.x, a.y}); }
};

template <>
struct WireCodec<vec3> {
  static const char* Name() { return "vec3"; }
  static bool Match(const wire::Value& v) { return v.get<wire::Vec3>() != nullptr; }
  static vec3 Decode(const wire::Value& v) {
    auto& a = *v.get<wire::Vec3>();
    return {a.x, a.y, a.z};
  }
  static wire::Value Encode(const vec3& a) { return wire::Value(wire::Vec3{a.x, a.y, a.z}); }
};

template <>
struct WireCodec<quat> {
  static const char* Name() { return "quat"; }
  static bool Match(const wire::Value& v) { return v.get<wire::Quat>() != nullptr; }
  static quat Decode(const wire::Value& v) {
    auto& a = *v.get<wire::Quat>();
    return quat(a.w, a.x, a.y, a.z);
  }
  static wire::Value Encode(const quat& q) { return wire::Value(wire::Quat{q.x, q.y, q.z, q.w}); }
};

template <>
struct WireCodec<wire::Vec2> : ExactWire<wire::Vec2> {
  static const char* Name() { return "vec2"; }
};
template <>
struct WireCodec<wire::Vec3> : ExactWire<wire::Vec3> {
  static const char* Name() { return "vec3"; }
};
template <>
struct WireCodec<wire::Quat> : ExactWire<wire::Quat> {
  static const char* Name() { return "quat"; }
};

template <class E>
struct WireCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* Name() { return "int"; }
  static bool Match(const wire::Value& v) { return v.get<int32_t>() != nullptr; }
  static E Decode(const wire::Value& v) { return static_cast<E>(*v.get<int32_t>()); }
  static wire::Value Encode(E e) { return wire::Value(static_cast<int32_t>(e)); }
};

template <class T>
struct WireCodec<std::vector<T>> {
  static const std::string& NameStorage() {
    static const std::string n = std::string("array of ") + WireCodec<T>::Name();
    return n;
  }
  static const char* Name() { return NameStorage().c_str(); }
  static bool Match(const wire::Value& v) {
    const wire::Array* a = v.get<wire::Array>();
    if (!a) return false;
    for (const wire::Value& e : *a)
      if (!WireCodec<T>::Match(e)) return false;
    return true;
  }
  static std::vector<T> Decode(const wire::Value& v) {
    std::vector<T> out;
    for (const wire::Value& e : *v.get<wire::Array>()) out.push_back(WireCodec<T>::Decode(e));
    return out;
  }
  static wire::Value Encode(const std::vector<T>& list) {
    wire::Array a;
    a.reserve(list.size());
    for (const T& e : list) a.push_back(WireCodec<T>::Encode(e));
    return wire::Value(std::move(a));
  }
};

// std::vector<bool> hands out proxies, not bools.
template <>
struct WireCodec<std::vector<bool>> {
  static const char* Name() { return "array of bool"; }
  static bool Match(const wire::Value& v) {
    const wire::Array* a = v.get<wire::Array>();
    if (!a) return false;
    for (const wire::Value& e : *a)
      if (!e.get<bool>()) return false;
    return true;
  }
  static std::vector<bool> Decode(const wire::Value& v) {
    std::vector<bool> out;
    for (const wire::Value& e : *v.get<wire::Array>()) out.push_back(*e.get<bool>());
    return out;
  }
  static wire::Value Encode(const std::vector<bool>& list) {
    wire::Array a;
    for (bool b : list) a.push_back(wire::Value(b));
    return wire::Value(std::move(a));
  }
};

// The value a game value travels as: ToValue(3), ToValue(vec3(1, 2, 3)).
template <class T>
wire::Value ToValue(const T& v) {
  return WireCodec<std::decay_t<T>>::Encode(v);
}
inline wire::Value ToValue(const char* s) { return wire::Value(s); }

// Builds the argument list of a call or a creation payload.
template <class... A>
wire::Array ToValues(const A&... args) {
  return wire::Array{ToValue(args)...};
}

inline wire::Vec3 ToWire(const vec3& v) { return {v.x, v.y, v.z}; }
inline wire::Quat ToWire(const quat& q) { return {q.x, q.y, q.z, q.w}; }
inline vec3 FromWire(const wire::Vec3& v) { return {v.x, v.y, v.z}; }
inline quat FromWire(const wire::Quat& q) { return quat(q.w, q.x, q.y, q.z); }

// Reads a received value into a game value; false (and `out` untouched) when
// the value is of another type.
template <class T>
bool FromValue(const wire::Value& v, T& out) {
  if (!WireCodec<T>::Match(v)) return false;
  out = WireCodec<T>::Decode(v);
  return true;
}

}  // namespace roost::net
