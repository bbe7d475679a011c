/*
 * Names value types, applies property changes to a table and prints a value as readable text.
 * Describe switches on the stored type and calls itself for the elements of arrays and tables.
 */
#include "platform/net/wire/value.h"

#include <cstdio>

namespace roost::wire {

const char* ValueTypeName(ValueType t) {
  switch (t) {
    case ValueType::Null: return "null";
    case ValueType::Int: return "int";
    case ValueType::Float: return "float";
    case ValueType::Double: return "double";
    case ValueType::String: return "string";
    case ValueType::Bool: return "bool";
    case ValueType::Byte: return "byte";
    case ValueType::Vec2: return "vec2";
    case ValueType::Vec3: return "vec3";
    case ValueType::Quat: return "quat";
    case ValueType::Array: return "array";
    case ValueType::Table: return "table";
  }
  return "?";
}

void MergeTable(Table& into, const Table& changes) {
  for (const auto& [key, value] : changes) {
    // A null value means remove the key: merging {a: null, c: 3} into {a: 1, b: 2} leaves {b: 2,
    // c: 3}. A nested table replaces the old one whole.
    if (value.isNull())
      into.erase(key);
    else
      into[key] = value;
  }
}

std::string Describe(const Value& v) {
  // Enough for the longest case, four %g numbers of up to 13 characters each with their
  // punctuation.
  char buf[96];
  switch (v.type()) {
    case ValueType::Null: return "null";
    case ValueType::Int: return std::to_string(*v.get<int32_t>());
    // The trailing f tells a float from a double: 1.5f against 1.5.
    case ValueType::Float: std::snprintf(buf, sizeof buf, "%gf", *v.get<float>()); return buf;
    case ValueType::Double: std::snprintf(buf, sizeof buf, "%g", *v.get<double>()); return buf;
    case ValueType::String: return "\"" + *v.get<std::string>() + "\"";
    case ValueType::Bool: return *v.get<bool>() ? "true" : "false";
    case ValueType::Byte: return "byte " + std::to_string(*v.getByte());
    case ValueType::Vec2: {
      auto& a = *v.get<Vec2>();
      std::snprintf(buf, sizeof buf, "(%g, %g)", a.x, a.y);
      return buf;
    }
    case ValueType::Vec3: {
      auto& a = *v.get<Vec3>();
      std::snprintf(buf, sizeof buf, "(%g, %g, %g)", a.x, a.y, a.z);
      return buf;
    }
    case ValueType::Quat: {
      auto& a = *v.get<Quat>();
      std::snprintf(buf, sizeof buf, "(%g, %g, %g, %g)", a.x, a.y, a.z, a.w);
      return buf;
    }
    case ValueType::Array: {
      std::string s = "[";
      // A size over 1 means something already follows the opening bracket, so commas go only
      // between elements: [1, 2].
      for (auto& e : *v.get<Array>()) s += (s.size() > 1 ? ", " : "") + Describe(e);
      return s + "]";
    }
    case ValueType::Table: {
      std::string s = "{";
      for (auto& [k, e] : *v.get<Table>()) s += (s.size() > 1 ? ", " : "") + k + ": " + Describe(e);
      return s + "}";
    }
  }
  return "?";
}

}  // namespace roost::wire
