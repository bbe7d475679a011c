/*
 * Turns colours and object references into the text forms scene data uses, and names JSON kinds
 * for error messages. Each function works alone and keeps no state; failure shows in a false or
 * null result.
 */
#include "platform/engine/field_codec.h"

#include <cstdio>

namespace roost {

const char* JsonKindName(const nlohmann::json& j) {
  switch (j.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "bool";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "int";
    case nlohmann::json::value_t::number_float: return "float";
    case nlohmann::json::value_t::string: return "string";
    case nlohmann::json::value_t::array: return "array";
    case nlohmann::json::value_t::object: return "object";
    default: return "value";
  }
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexColor(std::string_view s, Color& out) {
  if (!s.empty() && s[0] == '#') s.remove_prefix(1);
  if (s.size() != 6 && s.size() != 8) return false;
  // Alpha starts at 1, so six digits give an opaque colour: "#FF8000" reads as 1, 128/255, 0, 1.
  // `out` is assigned only after every digit parses, so failure leaves it unchanged.
  float v[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < s.size() / 2; ++i) {
    int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
    if (hi < 0 || lo < 0) return false;
    v[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = Color(v[0], v[1], v[2], v[3]);
  return true;
}

std::string FormatHexColor(const Color& c) {
  // Adding 0.5 before the cast rounds to nearest: 0.5 becomes 128, printed as 80.
  auto b = [](float f) { return static_cast<int>(mathf::Clamp01(f) * 255.0f + 0.5f); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", b(c.x), b(c.y), b(c.z), b(c.w));
  return buf;
}

nlohmann::json WriteObjectPath(const GameObject* g) {
  if (!g) return nullptr;
  return g->transform().Path();
}

}  // namespace roost
