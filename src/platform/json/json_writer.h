#pragma once
// Hand-built JSON documents in compact form (no white space), with members in
// the order they are written. Commas are placed automatically.
//
//   JsonWriter w;
//   w.BeginObject().Key("mapName").String(name).Key("blocks").BeginArray();
//   ... w.EndArray().EndObject();
//   store.SetString(key, w.text());
//
// Floats go through FloatText, integers as plain decimal digits. Strings are
// escaped the standard way: quotation mark, reverse solidus and control
// characters (\b \f \n \r \t, others as \u00XX); everything else is copied.
// Bytes that are not valid UTF-8 would make the document unreadable, so each
// bad sequence is written as U+FFFD instead.
//
// Ending a container that is not open, or writing a value where a key is due,
// is a programming error; the writer ignores such a call rather than produce
// broken text, and ok() turns false so tests can catch it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace roost {

class JsonWriter {
 public:
  JsonWriter& BeginObject();
  JsonWriter& EndObject();
  JsonWriter& BeginArray();
  JsonWriter& EndArray();
  JsonWriter& Key(std::string_view key);

  JsonWriter& String(std::string_view v);
  JsonWriter& Int(int64_t v);
  JsonWriter& Float(float v);
  JsonWriter& Bool(bool v);
  JsonWriter& Null();

  // A key and its value in one call.
  JsonWriter& Member(std::string_view key, std::string_view v) { return Key(key).String(v); }
  JsonWriter& Member(std::string_view key, const char* v) { return Key(key).String(v); }
  JsonWriter& Member(std::string_view key, int v) { return Key(key).Int(v); }
  JsonWriter& Member(std::string_view key, int64_t v) { return Key(key).Int(v); }
  JsonWriter& Member(std::string_view key, float v) { return Key(key).Float(v); }
  JsonWriter& Member(std::string_view key, bool v) { return Key(key).Bool(v); }

  const std::string& text() const { return out_; }
  std::string Take() { return std::move(out_); }
  // Every call so far fitted, and every container is closed.
  bool complete() const { return ok_ && scopes_.empty() && wroteRoot_; }
  bool ok() const { return ok_; }

  // The quoted, escaped form of `v`, as String writes it.
  static void AppendQuoted(std::string& out, std::string_view v);

 private:
  enum class Scope : uint8_t { Object, Array };
  struct Frame {
    Scope scope;
    bool empty = true;
    bool keyDue = true;  // objects only: the next token must be a key
  };

  // Called before every value; false when a value may not go here.
  bool BeforeValue();
  JsonWriter& Raw(std::string_view text);
  JsonWriter& Open(Scope scope, char bracket);
  JsonWriter& Close(Scope scope, char bracket);

  std::string out_;
  std::vector<Frame> scopes_;
  bool wroteRoot_ = false;
  bool ok_ = true;
};

}  // namespace roost
