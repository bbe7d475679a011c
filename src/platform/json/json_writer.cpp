/*
 * Builds compact JSON in one string, while a stack of open containers decides which token may come
 * next. Every value, including an opening bracket, passes through BeforeValue, which either
 * advances the state of the innermost container or refuses the call. Key does the same for member
 * names and places the comma in objects. A refused call leaves the text as it was and clears ok_,
 * which nothing here sets again.
 */
#include "platform/json/json_writer.h"

#include "platform/json/float_text.h"

namespace roost {

namespace {

// Length of the valid UTF-8 sequence starting at s[i], or 0 when it is not
// one (overlong forms, surrogates and code points past U+10FFFF included).
size_t Utf8SequenceLength(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF)
    need = 2;
  else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    // The narrowed second byte keeps out overlong forms (E0 80 80, F0 80 80 80), surrogates (ED A0
    // 80 would be U+D800) and code points past F4 8F BF BF, which is U+10FFFF.
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // Must come before the reads below, since a sequence cut off by the end of the text would be
  // read out of bounds.
  if (i + need > s.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (size_t k = 2; k < need; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  return need;
}

}  // namespace

void JsonWriter::AppendQuoted(std::string& out, std::string_view v) {
  static const char* kHex = "0123456789abcdef";
  out += '"';
  for (size_t i = 0; i < v.size();) {
    unsigned char c = static_cast<unsigned char>(v[i]);
    if (c >= 0x80) {
      size_t n = Utf8SequenceLength(v, i);
      if (n == 0) {
        // Skips a single byte, so decoding resumes at the next one: a cut-off E2 82 at the end
        // gives two replacement characters.
        out += "\xEF\xBF\xBD";
        ++i;
      } else {
        out.append(v, i, n);
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += kHex[c >> 4];
          out += kHex[c & 0xF];
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

bool JsonWriter::BeforeValue() {
  if (scopes_.empty()) {
    if (wroteRoot_) return ok_ = false;
    wroteRoot_ = true;
    return true;
  }
  Frame& f = scopes_.back();
  if (f.scope == Scope::Object) {
    if (f.keyDue) return ok_ = false;
    // The value uses up the key, so the next token must be a key again. Its comma was already
    // written by Key.
    f.keyDue = true;
    return true;
  }
  if (!f.empty) out_ += ',';
  f.empty = false;
  return true;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  if (scopes_.empty() || scopes_.back().scope != Scope::Object || !scopes_.back().keyDue) {
    ok_ = false;
    return *this;
  }
  Frame& f = scopes_.back();
  if (!f.empty) out_ += ',';
  f.empty = false;
  f.keyDue = false;
  AppendQuoted(out_, key);
  out_ += ':';
  return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view text) {
  if (BeforeValue()) out_ += text;
  return *this;
}

JsonWriter& JsonWriter::Open(Scope scope, char bracket) {
  if (!BeforeValue()) return *this;
  out_ += bracket;
  scopes_.push_back({scope});
  return *this;
}

JsonWriter& JsonWriter::Close(Scope scope, char bracket) {
  // An object whose keyDue is false has a key still waiting for its value, so it may not close
  // yet.
  if (scopes_.empty() || scopes_.back().scope != scope || (scope == Scope::Object && !scopes_.back().keyDue)) {
    ok_ = false;
    return *this;
  }
  scopes_.pop_back();
  out_ += bracket;
  return *this;
}

JsonWriter& JsonWriter::BeginObject() { return Open(Scope::Object, '{'); }
JsonWriter& JsonWriter::EndObject() { return Close(Scope::Object, '}'); }
JsonWriter& JsonWriter::BeginArray() { return Open(Scope::Array, '['); }
JsonWriter& JsonWriter::EndArray() { return Close(Scope::Array, ']'); }

JsonWriter& JsonWriter::String(std::string_view v) {
  if (BeforeValue()) AppendQuoted(out_, v);
  return *this;
}

JsonWriter& JsonWriter::Int(int64_t v) { return Raw(std::to_string(v)); }
JsonWriter& JsonWriter::Float(float v) { return Raw(FloatText(v)); }
JsonWriter& JsonWriter::Bool(bool v) { return Raw(v ? "true" : "false"); }
JsonWriter& JsonWriter::Null() { return Raw("null"); }

}  // namespace roost
