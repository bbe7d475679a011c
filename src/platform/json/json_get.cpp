#include "platform/json/json_get.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/json/float_text.h"

namespace roost {

namespace {

// A node's numeric value as a double, from a number or a numeric string.
std::optional<double> NumberOf(const Json* node) {
  if (!node) return std::nullopt;
  switch (node->type()) {
    case Json::value_t::number_integer: return static_cast<double>(node->get<Json::number_integer_t>());
    case Json::value_t::number_unsigned: return static_cast<double>(node->get<Json::number_unsigned_t>());
    case Json::value_t::number_float: return node->get<Json::number_float_t>();
    case Json::value_t::string: {
      auto f = ParseFloatText(node->get_ref<const std::string&>());
      if (f) return *f;
      return std::nullopt;
    }
    default: return std::nullopt;
  }
}

template <class Int>
Int SaturatingCast(double d) {
  // NaN cannot come from a parsed document, but keep the cast defined anyway.
  if (std::isnan(d)) return 0;
  d = std::trunc(d);
  constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
  // The max of int64 is not a double; the first double above it is 2^63.
  constexpr double hiExclusive = -lo;
  if (d <= lo) return std::numeric_limits<Int>::min();
  if (d >= hiExclusive) return std::numeric_limits<Int>::max();
  return static_cast<Int>(d);
}

template <class Int>
std::optional<Int> IntegerOf(const Json* node) {
  if (!node) return std::nullopt;
  // Integers keep every digit; only other kinds go through a double.
  if (node->is_number_integer()) {
    if (node->is_number_unsigned()) {
      auto u = node->get<Json::number_unsigned_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
      return static_cast<Int>(u);
    }
    auto i = node->get<Json::number_integer_t>();
    if (i > std::numeric_limits<Int>::max()) return std::numeric_limits<Int>::max();
    if (i < std::numeric_limits<Int>::min()) return std::numeric_limits<Int>::min();
    return static_cast<Int>(i);
  }
  auto d = NumberOf(node);
  if (!d) return std::nullopt;
  return SaturatingCast<Int>(*d);
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    if (x != b[i]) return false;
  }
  return true;
}

}  // namespace

const Json* JsonFind(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

const Json* JsonAt(const Json& array, size_t index) {
  if (!array.is_array() || index >= array.size()) return nullptr;
  return &array[index];
}

int JsonAsInt(const Json* node, int def) { return IntegerOf<int>(node).value_or(def); }

int64_t JsonAsInt64(const Json* node, int64_t def) { return IntegerOf<int64_t>(node).value_or(def); }

float JsonAsFloat(const Json* node, float def) {
  // An integer converts straight to float: through a double it would round
  // twice, and a value just past a midpoint between floats can land wrong.
  if (node && node->is_number_unsigned()) return static_cast<float>(node->get<Json::number_unsigned_t>());
  if (node && node->is_number_integer()) return static_cast<float>(node->get<Json::number_integer_t>());
  auto d = NumberOf(node);
  if (!d) return def;
  constexpr double maxFloat = std::numeric_limits<float>::max();
  if (*d > maxFloat) return std::numeric_limits<float>::max();
  if (*d < -maxFloat) return -std::numeric_limits<float>::max();
  return static_cast<float>(*d);
}

bool JsonAsBool(const Json* node, bool def) {
  if (!node) return def;
  if (node->is_boolean()) return node->get<bool>();
  if (node->is_string()) {
    const auto& s = node->get_ref<const std::string&>();
    if (EqualsIgnoreCase(s, "true")) return true;
    if (EqualsIgnoreCase(s, "false")) return false;
    return def;
  }
  auto d = NumberOf(node);
  return d ? *d != 0.0 : def;
}

std::string JsonAsString(const Json* node, std::string_view def) {
  if (!node) return std::string(def);
  if (node->is_string()) return node->get<std::string>();
  if (node->is_number_float()) {
    // The shortest text that gives the same double back.
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, node->get<double>());
    return std::string(buffer, r.ptr);
  }
  if (node->is_number() || node->is_boolean()) return node->dump();
  return std::string(def);
}

const Json* JsonAsArray(const Json* node) { return node && node->is_array() ? node : nullptr; }

const Json* JsonAsObject(const Json* node) { return node && node->is_object() ? node : nullptr; }

}  // namespace roost
