// Fuzzes the JSON reader and the number text it shares with the writer.
// Checked on every input:
//  - ParseJson never crashes, and ok/error/value agree with each other;
//  - every lenient getter on every node returns without trouble, and float
//    reads are always finite;
//  - every number node, read as a float, survives FloatText -> ParseFloatText
//    bit for bit, in at most 9 significant digits;
//  - a parsed document written back with JsonWriter parses again to the same
//    shape, strings and keys unchanged;
//  - the raw input, taken as number text, reads finite and round-trips;
//  - the raw input, written as a JSON string, always gives a readable document.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/json/float_text.h"
#include "platform/json/json_get.h"
#include "platform/json/json_parse.h"
#include "platform/json/json_writer.h"

namespace {

using roost::Json;

void Check(bool condition) {
  if (!condition) std::abort();
}

// Digits from the first to the last non-zero one, exponent left out.
size_t SignificantDigits(std::string_view text) {
  std::string digits;
  for (char c : text.substr(0, text.find_first_of("eE")))
    if (c >= '0' && c <= '9') digits += c;
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  return digits.find_last_not_of('0') - first + 1;
}

void CheckFloatRoundTrip(float f) {
  Check(std::isfinite(f));
  std::string text = roost::FloatText(f);
  Check(SignificantDigits(text) <= 9);
  auto back = roost::ParseFloatText(text);
  Check(back.has_value());
  Check(std::memcmp(&*back, &f, sizeof f) == 0);
}

void Write(const Json& v, roost::JsonWriter& w) {
  switch (v.type()) {
    case Json::value_t::object:
      w.BeginObject();
      for (auto it = v.begin(); it != v.end(); ++it) {
        w.Key(it.key());
        Write(it.value(), w);
      }
      w.EndObject();
      break;
    case Json::value_t::array:
      w.BeginArray();
      for (const auto& e : v) Write(e, w);
      w.EndArray();
      break;
    case Json::value_t::string: w.String(v.get_ref<const std::string&>()); break;
    case Json::value_t::boolean: w.Bool(v.get<bool>()); break;
    case Json::value_t::number_integer: w.Int(v.get<int64_t>()); break;
    case Json::value_t::number_unsigned: w.Int(roost::JsonAsInt64(&v)); break;
    case Json::value_t::number_float: w.Float(roost::JsonAsFloat(&v)); break;
    default: w.Null(); break;
  }
}

// Same kinds, sizes, keys and strings; numbers only need to stay numbers.
bool SameShape(const Json& a, const Json& b) {
  if (a.is_number() && b.is_number()) return true;
  if (a.type() != b.type()) return false;
  if (a.is_string()) return a == b;
  if (a.is_array() || a.is_object()) {
    if (a.size() != b.size()) return false;
    auto ia = a.begin(), ib = b.begin();
    for (; ia != a.end(); ++ia, ++ib) {
      if (a.is_object() && ia.key() != ib.key()) return false;
      if (!SameShape(*ia, *ib)) return false;
    }
  }
  return true;
}

void Visit(const Json& node, size_t depth) {
  Check(depth <= roost::kMaxJsonDepth + 1);
  (void)roost::JsonAsInt(&node);
  (void)roost::JsonAsInt64(&node);
  (void)roost::JsonAsBool(&node);
  (void)roost::JsonAsString(&node);
  float f = roost::JsonAsFloat(&node, 0.0f);
  Check(std::isfinite(f));
  if (node.is_number()) CheckFloatRoundTrip(f);

  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) {
      Check(roost::JsonFind(node, it.key()) == &it.value());
      (void)roost::GetFloat(node, it.key());
      (void)roost::GetArray(node, it.key());
      Visit(it.value(), depth + 1);
    }
  } else if (node.is_array()) {
    Check(roost::JsonAt(node, node.size()) == nullptr);
    for (size_t i = 0; i < node.size(); ++i) {
      (void)roost::GetStringAt(node, i);
      Visit(node[i], depth + 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);

  roost::JsonParseResult parsed = roost::ParseJson(text);
  Check(parsed.ok == parsed.error.empty());
  if (parsed.ok) {
    Visit(parsed.value, 0);
    roost::JsonWriter w;
    Write(parsed.value, w);
    Check(w.complete());
    roost::JsonParseResult again = roost::ParseJson(w.text());
    Check(again.ok);
    Check(SameShape(parsed.value, again.value));
  } else {
    Check(parsed.value.is_null());
  }

  if (auto f = roost::ParseFloatText(text)) CheckFloatRoundTrip(*f);

  std::string quoted;
  roost::JsonWriter::AppendQuoted(quoted, text);
  roost::JsonParseResult asString = roost::ParseJson(quoted);
  Check(asString.ok && asString.value.is_string());
  return 0;
}
