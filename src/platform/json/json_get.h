#pragma once
// Lenient typed reads from a parsed JSON value. Nothing here throws: a missing
// member, an index past the end or a value of the wrong kind gives the default.
//
// Conversions are forgiving where a hand-written document might differ from
// what the writer meant:
//   - numbers: integers, floating-point numbers and strings holding a number
//     (ParseFloatText grammar) all read as numbers. Integer reads truncate
//     toward zero and saturate at the int range; float reads saturate at the
//     largest finite float, so a float read is never NaN or infinite.
//   - bool: true/false, a number (non-zero is true) or the string "true" or
//     "false" in any letter case.
//   - string: a string, or the text of a number or bool ("12", "true").
// Objects, arrays and null never convert to a scalar.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/json/json_parse.h"

namespace roost {

// Member of an object, or null when `object` is no object or has no such key.
const Json* JsonFind(const Json& object, std::string_view key);
// Element of an array, or null when `array` is no array or too short.
const Json* JsonAt(const Json& array, size_t index);

// Conversions of a node that may be missing (null pointer).
int JsonAsInt(const Json* node, int def = 0);
int64_t JsonAsInt64(const Json* node, int64_t def = 0);
float JsonAsFloat(const Json* node, float def = 0.0f);
bool JsonAsBool(const Json* node, bool def = false);
std::string JsonAsString(const Json* node, std::string_view def = {});
// The node itself when it is an array (object), else null.
const Json* JsonAsArray(const Json* node);
const Json* JsonAsObject(const Json* node);

// Members of an object by key.
inline int GetInt(const Json& o, std::string_view key, int def = 0) { return JsonAsInt(JsonFind(o, key), def); }
inline int64_t GetInt64(const Json& o, std::string_view key, int64_t def = 0) {
  return JsonAsInt64(JsonFind(o, key), def);
}
inline float GetFloat(const Json& o, std::string_view key, float def = 0.0f) {
  return JsonAsFloat(JsonFind(o, key), def);
}
inline bool GetBool(const Json& o, std::string_view key, bool def = false) { return JsonAsBool(JsonFind(o, key), def); }
inline std::string GetString(const Json& o, std::string_view key, std::string_view def = {}) {
  return JsonAsString(JsonFind(o, key), def);
}
inline const Json* GetArray(const Json& o, std::string_view key) { return JsonAsArray(JsonFind(o, key)); }
inline const Json* GetObject(const Json& o, std::string_view key) { return JsonAsObject(JsonFind(o, key)); }

// Elements of an array by index.
inline int GetIntAt(const Json& a, size_t i, int def = 0) { return JsonAsInt(JsonAt(a, i), def); }
inline float GetFloatAt(const Json& a, size_t i, float def = 0.0f) { return JsonAsFloat(JsonAt(a, i), def); }
inline bool GetBoolAt(const Json& a, size_t i, bool def = false) { return JsonAsBool(JsonAt(a, i), def); }
inline std::string GetStringAt(const Json& a, size_t i, std::string_view def = {}) {
  return JsonAsString(JsonAt(a, i), def);
}
inline const Json* GetArrayAt(const Json& a, size_t i) { return JsonAsArray(JsonAt(a, i)); }
inline const Json* GetObjectAt(const Json& a, size_t i) { return JsonAsObject(JsonAt(a, i)); }

}  // namespace roost
