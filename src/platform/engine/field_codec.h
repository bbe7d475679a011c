#pragma once
// How each authored field type reads from and writes to scene data. Scene and
// template files are JSON; numbers, strings, arrays for vectors and colours,
// Euler degrees (or x, y, z, w) for rotations, "#RRGGBB[AA]" or an array for
// colours, and "Path/To/Object" strings for references to objects and their
// components, resolved once the whole file is built.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/mathf.h"
#include "platform/engine/object.h"

namespace roost {

struct FieldLoad {
  // Queues a reference: `bind` receives the object the path names (never
  // null) once the file is built and returns false with an error if the object
  // does not fit.
  std::function<void(std::string path, std::function<bool(GameObject*, std::string&)> bind)> defer;
};

const char* JsonKindName(const nlohmann::json& j);
bool ParseHexColor(std::string_view s, Color& out);
std::string FormatHexColor(const Color& c);

template <class F, class Enable = void>
struct FieldCodec;

template <>
struct FieldCodec<bool> {
  static const char* Name() { return "bool"; }
  static bool Read(const nlohmann::json& j, bool& out, FieldLoad&, std::string& err) {
    if (!j.is_boolean()) return err = std::string("expected bool, got ") + JsonKindName(j), false;
    out = j.get<bool>();
    return true;
  }
  static nlohmann::json Write(bool v) { return v; }
};

// Numbers go into a field only when the field's type holds them: a value
// outside the range is an error, never a wrapped or undefined cast.
template <class I>
std::string IntRangeText() {
  return std::to_string(std::numeric_limits<I>::min()) + ".." + std::to_string(std::numeric_limits<I>::max());
}

template <class I>
bool ReadInteger(const nlohmann::json& j, I& out, std::string& err) {
  auto outOfRange = [&] { return err = j.dump() + " is out of range " + IntRangeText<I>(), false; };
  if (j.is_number_unsigned()) {
    uint64_t u = j.get<uint64_t>();
    if (!std::in_range<I>(u)) return outOfRange();
    out = static_cast<I>(u);
    return true;
  }
  if (j.is_number_integer()) {
    int64_t v = j.get<int64_t>();
    if (!std::in_range<I>(v)) return outOfRange();
    out = static_cast<I>(v);
    return true;
  }
  if (j.is_number_float()) {
    double d = j.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d) return err = "expected int, got " + j.dump(), false;
    // Both bounds are exact doubles: the minimum is zero or minus a power of
    // two, and one past the maximum is a power of two.
    constexpr double lo = static_cast<double>(std::numeric_limits<I>::min());
    constexpr double hiExclusive = static_cast<double>(std::numeric_limits<I>::max() / 2 + 1) * 2.0;
    if (d < lo || d >= hiExclusive) return outOfRange();
    out = static_cast<I>(d);
    return true;
  }
  return err = std::string("expected int, got ") + JsonKindName(j), false;
}

// An integer token converts to the float type in one step (through a double
// it would round twice); a number beyond the type's range is an error.
template <class R>
bool ReadReal(const nlohmann::json& j, R& out, std::string& err) {
  if (j.is_number_unsigned()) {
    out = static_cast<R>(j.get<uint64_t>());
  } else if (j.is_number_integer()) {
    out = static_cast<R>(j.get<int64_t>());
  } else if (j.is_number_float()) {
    out = static_cast<R>(j.get<double>());
  } else {
    return err = std::string("expected float, got ") + JsonKindName(j), false;
  }
  if (!std::isfinite(out)) return err = j.dump() + " is out of the float range", false;
  return true;
}

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static const char* Name() { return "int"; }
  static bool Read(const nlohmann::json& j, I& out, FieldLoad&, std::string& err) { return ReadInteger(j, out, err); }
  static nlohmann::json Write(I v) {
    if constexpr (std::is_unsigned_v<I>)
      return static_cast<uint64_t>(v);
    else
      return static_cast<int64_t>(v);
  }
};

// Enumerations read from their number, or from an enumerator name where the
// enumeration has an EnumText specialisation:
//   template <> struct EnumText<MapID> {
//     static std::optional<MapID> Parse(std::string_view);
//     static std::string_view Name(MapID);
//   };
template <class E>
struct EnumText;

template <class E, class = void>
struct HasEnumText : std::false_type {};
template <class E>
struct HasEnumText<E, std::void_t<decltype(EnumText<E>::Parse(std::string_view()))>> : std::true_type {};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* Name() { return "enum"; }
  static bool Read(const nlohmann::json& j, E& out, FieldLoad& l, std::string& err) {
    if constexpr (HasEnumText<E>::value) {
      if (j.is_string()) {
        auto v = EnumText<E>::Parse(j.get<std::string>());
        if (!v) return err = "unknown enumerator '" + j.get<std::string>() + "'", false;
        out = *v;
        return true;
      }
    }
    (void)l;
    if (!j.is_number()) return err = std::string("expected enum value (name or int), got ") + JsonKindName(j), false;
    std::underlying_type_t<E> v{};
    if (!ReadInteger(j, v, err)) return false;
    out = static_cast<E>(v);
    return true;
  }
  static nlohmann::json Write(E v) {
    if constexpr (HasEnumText<E>::value) {
      std::string_view n = EnumText<E>::Name(v);
      if (!n.empty()) return std::string(n);
    }
    return static_cast<int64_t>(v);
  }
};

template <class R>
struct FieldCodec<R, std::enable_if_t<std::is_floating_point_v<R>>> {
  static const char* Name() { return "float"; }
  static bool Read(const nlohmann::json& j, R& out, FieldLoad&, std::string& err) { return ReadReal(j, out, err); }
  static nlohmann::json Write(R v) { return static_cast<double>(v); }
};

template <>
struct FieldCodec<std::string> {
  static const char* Name() { return "string"; }
  static bool Read(const nlohmann::json& j, std::string& out, FieldLoad&, std::string& err) {
    if (!j.is_string()) return err = std::string("expected string, got ") + JsonKindName(j), false;
    out = j.get<std::string>();
    return true;
  }
  static nlohmann::json Write(const std::string& v) { return v; }
};

template <int N>
bool ReadFloats(const nlohmann::json& j, float* out, std::string& err, const char* what) {
  if (!j.is_array() || j.size() != N) return err = std::string("expected ") + what, false;
  for (int i = 0; i < N; ++i) {
    if (!j[i].is_number()) return err = std::string("expected ") + what, false;
    if (!ReadReal(j[i], out[i], err)) return false;
  }
  return true;
}

template <>
struct FieldCodec<vec2> {
  static const char* Name() { return "vec2"; }
  static bool Read(const nlohmann::json& j, vec2& out, FieldLoad&, std::string& err) {
    return ReadFloats<2>(j, &out.x, err, "vec2 [x, y]");
  }
  static nlohmann::json Write(const vec2& v) { return {v.x, v.y}; }
};

template <>
struct FieldCodec<vec3> {
  static const char* Name() { return "vec3"; }
  static bool Read(const nlohmann::json& j, vec3& out, FieldLoad&, std::string& err) {
    return ReadFloats<3>(j, &out.x, err, "vec3 [x, y, z]");
  }
  static nlohmann::json Write(const vec3& v) { return {v.x, v.y, v.z}; }
};

// vec4 doubles as the colour type: an array of 3 or 4 numbers, or "#RRGGBB[AA]".
template <>
struct FieldCodec<vec4> {
  static const char* Name() { return "color"; }
  static bool Read(const nlohmann::json& j, vec4& out, FieldLoad&, std::string& err) {
    if (j.is_string()) {
      if (ParseHexColor(j.get<std::string>(), out)) return true;
      return err = "expected colour \"#RRGGBB\" or \"#RRGGBBAA\"", false;
    }
    if (j.is_array() && j.size() == 3) {
      out.w = 1.0f;
      return ReadFloats<3>(j, &out.x, err, "colour [r, g, b(, a)]");
    }
    return ReadFloats<4>(j, &out.x, err, "vec4 [x, y, z, w]");
  }
  static nlohmann::json Write(const vec4& v) { return {v.x, v.y, v.z, v.w}; }
};

template <>
struct FieldCodec<quat> {
  static const char* Name() { return "rotation"; }
  static bool Read(const nlohmann::json& j, quat& out, FieldLoad&, std::string& err) {
    float f[4];
    if (j.is_array() && j.size() == 3) {
      if (!ReadFloats<3>(j, f, err, "rotation (Euler degrees [x, y, z])")) return false;
      out = mathf::Euler(f[0], f[1], f[2]);
      return true;
    }
    if (!ReadFloats<4>(j, f, err, "rotation ([x, y, z] degrees or [x, y, z, w])")) return false;
    out = mathf::Normalize(quat(f[3], f[0], f[1], f[2]));
    return true;
  }
  static nlohmann::json Write(const quat& q) {
    vec3 e = mathf::EulerAngles(q);
    return {e.x, e.y, e.z};
  }
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static std::string& NameStorage() {
    static std::string n = std::string("list of ") + FieldCodec<T>::Name();
    return n;
  }
  static const char* Name() { return NameStorage().c_str(); }
  static bool Read(const nlohmann::json& j, std::vector<T>& out, FieldLoad& l, std::string& err) {
    if (!j.is_array()) return err = std::string("expected ") + Name() + ", got " + JsonKindName(j), false;
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
      if (!FieldCodec<T>::Read(j[i], out[i], l, err)) {
        err = "element " + std::to_string(i) + ": " + err;
        return false;
      }
    }
    return true;
  }
  static nlohmann::json Write(const std::vector<T>& v) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& e : v) a.push_back(FieldCodec<T>::Write(e));
    return a;
  }
};

nlohmann::json WriteObjectPath(const GameObject* g);

// A reference to an object.
template <>
struct FieldCodec<GameObject*> {
  static const char* Name() { return "object"; }
  static bool Read(const nlohmann::json& j, GameObject*& out, FieldLoad& l, std::string& err) {
    if (j.is_null()) return out = nullptr, true;
    if (!j.is_string()) return err = std::string("expected object path, got ") + JsonKindName(j), false;
    out = nullptr;
    l.defer(j.get<std::string>(), [&out](GameObject* g, std::string&) { return out = g, true; });
    return true;
  }
  static nlohmann::json Write(const GameObject* g) { return WriteObjectPath(g); }
};

// A reference to a component (or interface) on an object: the first match.
template <class C>
struct FieldCodec<C*, std::enable_if_t<std::is_base_of_v<Component, C> && !std::is_same_v<C, GameObject>>> {
  static const char* Name() { return "component"; }
  static bool Read(const nlohmann::json& j, C*& out, FieldLoad& l, std::string& err) {
    if (j.is_null()) return out = nullptr, true;
    if (!j.is_string()) return err = std::string("expected object path, got ") + JsonKindName(j), false;
    out = nullptr;
    l.defer(j.get<std::string>(), [&out](GameObject* g, std::string& e) {
      out = g->GetComponent<C>();
      if (!out) e = "object '" + g->name + "' has no component of the field's type";
      return out != nullptr;
    });
    return true;
  }
  static nlohmann::json Write(const C* c) { return WriteObjectPath(c ? &c->gameObject() : nullptr); }
};

template <class T>
struct FieldCodec<Weak<T>> {
  static const char* Name() { return FieldCodec<T*>::Name(); }
  static bool Read(const nlohmann::json& j, Weak<T>& out, FieldLoad& l, std::string& err) {
    if (j.is_null()) return out.Reset(), true;
    if (!j.is_string()) return err = std::string("expected object path, got ") + JsonKindName(j), false;
    l.defer(j.get<std::string>(), [&out](GameObject* g, std::string& e) {
      if constexpr (std::is_same_v<T, GameObject>) {
        out = g;
      } else {
        T* c = g->GetComponent<T>();
        if (!c) {
          e = "object '" + g->name + "' has no component of the field's type";
          return false;
        }
        out = c;
      }
      return true;
    });
    return true;
  }
  static nlohmann::json Write(const Weak<T>& w) { return FieldCodec<T*>::Write(w.get()); }
};

}  // namespace roost
