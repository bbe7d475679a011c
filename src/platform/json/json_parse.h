#pragma once
// Reading JSON documents that come from outside the program: saved games and
// custom maps from the preference store, the remote configuration, web
// answers. ParseJson never throws; a document that does not parse gives a
// result with ok == false and a message saying where and why.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace roost {

using Json = nlohmann::json;

struct JsonParseResult {
  bool ok = false;
  Json value;         // null when !ok
  std::string error;  // empty when ok; otherwise includes the line and column
};

// Arrays and objects nested deeper than this are refused, so that walking a
// parsed value recursively can never run out of stack.
inline constexpr size_t kMaxJsonDepth = 256;

// Standard JSON plus // and /* */ comments, which hand-edited files carry.
// Numbers too large for a double are an error, as are bad UTF-8 in strings,
// trailing commas, text after the value and a NUL byte anywhere. Errors name
// the line and column (the nesting error the bracket one level too deep).
JsonParseResult ParseJson(std::string_view text);

}  // namespace roost
