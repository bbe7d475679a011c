#include "platform/json/json_parse.h"

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace roost {

namespace {

// The reader turns number text into a double; the game mostly wants floats.
// Going text -> double -> float rounds twice and, when the double lands exactly
// halfway between two floats, can pick the wrong one. Nudging the double by
// one unit toward the float read straight from the text keeps both right.
double FloatSafe(double v, const std::string& text) {
  float direct = 0.0f;
  auto r = std::from_chars(text.data(), text.data() + text.size(), direct);
  if (r.ec != std::errc() || static_cast<float>(v) == direct) return v;
  return std::nextafter(v, static_cast<double>(direct));
}

// "[json.exception.parse_error.101] parse error at ..." without the bracket,
// which only means something to the library's own documentation.
std::string WithoutExceptionId(const char* what) {
  std::string_view s(what);
  if (!s.empty() && s.front() == '[') {
    size_t close = s.find("] ");
    if (close != std::string_view::npos) s.remove_prefix(close + 2);
  }
  return std::string(s);
}

struct TextPosition {
  size_t line = 1;
  size_t column = 1;
};

TextPosition PositionOf(std::string_view text, size_t offset) {
  TextPosition p;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++p.line;
      p.column = 1;
    } else {
      ++p.column;
    }
  }
  return p;
}

std::string ErrorAt(std::string_view text, size_t offset, const std::string& what) {
  TextPosition p = PositionOf(text, offset);
  return "parse error at line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": " + what;
}

// The offset of the bracket that opens one level more than the reader takes.
// Only called once the reader has stopped there, so everything before it is
// well-formed and a plain scan over strings and comments is enough.
size_t FirstTooDeepBracket(std::string_view text) {
  size_t depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) return text.size();
      i = end + 1;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return i;
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    }
  }
  return text.size();
}

// Builds the value through the SAX interface instead of json::parse so that a
// bad document reports its error without an exception, and so that the
// nesting depth can be capped while reading.
class DomBuilder : public nlohmann::json_sax<Json> {
 public:
  explicit DomBuilder(Json& root) : root_(root) {}

  bool null() override { return Add(Json(nullptr)); }
  bool boolean(bool v) override { return Add(Json(v)); }
  bool number_integer(number_integer_t v) override { return Add(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Add(Json(v)); }
  bool number_float(number_float_t v, const string_t& text) override { return Add(Json(FloatSafe(v, text))); }
  bool string(string_t& v) override { return Add(Json(std::move(v))); }
  bool binary(binary_t& v) override { return Add(Json::binary(std::move(v))); }

  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool key(string_t& k) override {
    pendingKey_ = std::move(k);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_array() override { return Close(); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    // Syntax errors name their line and column; range errors only the token.
    error_ = WithoutExceptionId(ex.what());
    if (error_.find(" line ") == std::string::npos) error_ += " at byte offset " + std::to_string(position);
    return false;
  }

  const std::string& error() const { return error_; }
  bool tooDeep() const { return tooDeep_; }
  void SetError(std::string text) { error_ = std::move(text); }

 private:
  // Places a value in the innermost open container (or as the root) and
  // returns where it now lives.
  Json* Place(Json&& v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Json& parent = *stack_.back();
    if (parent.is_array()) {
      parent.push_back(std::move(v));
      return &parent.back();
    }
    // A repeated key keeps its last value, as most readers do.
    Json& slot = parent[pendingKey_];
    slot = std::move(v);
    return &slot;
  }

  bool Add(Json&& v) {
    Place(std::move(v));
    return true;
  }

  bool Open(Json&& container) {
    if (stack_.size() >= kMaxJsonDepth) {
      tooDeep_ = true;  // the caller finds where: the reader does not say
      return false;
    }
    stack_.push_back(Place(std::move(container)));
    return true;
  }

  bool Close() {
    stack_.pop_back();
    return true;
  }

  Json& root_;
  std::vector<Json*> stack_;
  std::string pendingKey_;
  std::string error_;
  bool tooDeep_ = false;
};

}  // namespace

JsonParseResult ParseJson(std::string_view text) {
  JsonParseResult result;
  // The reader takes a NUL byte for the end of the text and would accept a
  // document cut short by it; NUL is never valid in JSON, so refuse it.
  if (size_t nul = text.find('\0'); nul != std::string_view::npos) {
    result.error = ErrorAt(text, nul, "NUL byte in the document");
    return result;
  }
  DomBuilder builder(result.value);
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true, true);
  } catch (const std::exception& ex) {
    // sax_parse reports parse errors through the builder; this only catches
    // what the library might still throw (allocation failure and the like).
    builder.SetError(std::string("unreadable JSON document: ") + ex.what());
    ok = false;
  }
  if (ok) {
    result.ok = true;
    return result;
  }
  result.value = nullptr;
  if (builder.tooDeep())
    result.error =
        ErrorAt(text, FirstTooDeepBracket(text), "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels");
  else
    result.error = builder.error().empty() ? "unreadable JSON document" : builder.error();
  return result;
}

}  // namespace roost
