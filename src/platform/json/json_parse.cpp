#include "platform/json/json_parse.h"

#include <charconv>
#include <cmath>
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
    error_ = ex.what();
    if (error_.find(" line ") == std::string::npos) error_ += " at byte offset " + std::to_string(position);
    return false;
  }

  const std::string& error() const { return error_; }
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
      error_ = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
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
};

}  // namespace

JsonParseResult ParseJson(std::string_view text) {
  JsonParseResult result;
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
  result.error = builder.error().empty() ? "unreadable JSON document" : builder.error();
  return result;
}

}  // namespace roost
