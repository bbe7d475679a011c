#pragma once
// A value that travels between players: remote-call arguments, creation
// payloads, state streams and room properties. Self-contained so that the
// relay can link the wire format without the engine.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace roost::wire {

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};
struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
};
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const Quat&) const = default;
};

class Value;
using Array = std::vector<Value>;
using Table = std::map<std::string, Value, std::less<>>;

// The tag written before each value on the wire; never renumber.
enum class ValueType : uint8_t {
  Null = 0,
  Int = 1,
  Float = 2,
  Double = 3,
  String = 4,
  Bool = 5,
  Byte = 6,
  Vec2 = 7,
  Vec3 = 8,
  Quat = 9,
  Array = 10,
  Table = 11,
};
const char* ValueTypeName(ValueType t);

class Value {
 public:
  Value() = default;
  Value(int32_t v) : v_(v) {}
  Value(float v) : v_(v) {}
  Value(double v) : v_(v) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(std::string_view v) : v_(std::string(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  Value(bool v) : v_(v) {}
  Value(Vec2 v) : v_(v) {}
  Value(Vec3 v) : v_(v) {}
  Value(Quat v) : v_(v) {}
  Value(Array v) : v_(std::move(v)) {}
  Value(Table v) : v_(std::move(v)) {}
  // A byte is spelled out: an unsigned char would otherwise silently widen.
  static Value Byte(uint8_t b) {
    Value v;
    v.v_ = b;
    return v;
  }

  ValueType type() const { return static_cast<ValueType>(v_.index()); }
  bool isNull() const { return v_.index() == 0; }

  // Null when the value holds another type.
  template <class T>
  const T* get() const {
    return std::get_if<T>(&v_);
  }
  template <class T>
  T* get() {
    return std::get_if<T>(&v_);
  }
  const uint8_t* getByte() const { return std::get_if<uint8_t>(&v_); }

  bool operator==(const Value& o) const { return v_ == o.v_; }

 private:
  // The order follows ValueType.
  std::variant<std::monostate, int32_t, float, double, std::string, bool, uint8_t, Vec2, Vec3, Quat, Array, Table> v_;
};

// Writes `changes` into `into`: a null value removes the key.
void MergeTable(Table& into, const Table& changes);

// Short readable form for logs and test failures.
std::string Describe(const Value& v);

}  // namespace roost::wire
