#pragma once
// Reads little-endian fields from a byte span. Every read checks the bounds;
// the first failure latches an error and later reads return zeros, so a
// decoder can read a whole record and test ok() once.

#include <cstdint>
#include <cstring>
#include <string>

namespace roost::wire {

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  size_t remaining() const { return static_cast<size_t>(end_ - p_); }
  void Fail(std::string why) {
    if (error_.empty()) error_ = std::move(why);
    p_ = end_;
  }

  uint8_t U8() {
    if (!Need(1)) return 0;
    return *p_++;
  }
  uint32_t U32() {
    if (!Need(4)) return 0;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(p_[i]) << (8 * i);
    p_ += 4;
    return v;
  }
  uint64_t U64() {
    if (!Need(8)) return 0;
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(p_[i]) << (8 * i);
    p_ += 8;
    return v;
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  float F32() {
    uint32_t u = U32();
    float f;
    std::memcpy(&f, &u, 4);
    return f;
  }
  double F64() {
    uint64_t u = U64();
    double d;
    std::memcpy(&d, &u, 8);
    return d;
  }
  uint64_t VarU() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (!Need(1)) return 0;
      uint8_t b = *p_++;
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return v;
    }
    Fail("varint too long");
    return 0;
  }
  // A count of items that each take at least one byte: larger than the rest
  // of the input means the input lies, so fail before allocating.
  size_t Count(size_t max) {
    uint64_t n = VarU();
    if (n > max)
      Fail("count " + std::to_string(n) + " over limit " + std::to_string(max));
    else if (n > remaining())
      Fail("count " + std::to_string(n) + " past end of message");
    return ok() ? static_cast<size_t>(n) : 0;
  }
  std::string Str(size_t maxBytes) {
    uint64_t n = VarU();
    if (n > maxBytes) {
      Fail("string of " + std::to_string(n) + " bytes over limit " + std::to_string(maxBytes));
      return {};
    }
    if (!Need(static_cast<size_t>(n))) return {};
    std::string s(reinterpret_cast<const char*>(p_), static_cast<size_t>(n));
    p_ += n;
    return s;
  }

 private:
  bool Need(size_t n) {
    if (remaining() >= n) return true;
    Fail("message ends early");
    return false;
  }
  const uint8_t* p_;
  const uint8_t* end_;
  std::string error_;
};

}  // namespace roost::wire
