/*
 * Integers are split with shifts, so the bytes don't depend on the host's byte order, and floats
 * pass through their bit patterns into the same integer methods.
 */
#pragma once
// Appends little-endian fields to a byte buffer.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace roost::wire {

class ByteWriter {
 public:
  // The vector is borrowed, so it must outlive the writer; new bytes go after whatever it already
  // holds.
  explicit ByteWriter(std::vector<uint8_t>& out) : out_(out) {}

  void U8(uint8_t v) { out_.push_back(v); }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void F32(float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    U32(u);
  }
  void F64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    U64(u);
  }
  // Unsigned LEB128: small counts and lengths take one byte.
  void VarU(uint64_t v) {
    while (v >= 0x80) {
      // 300 goes out as 0xAC 0x02: its low seven bits with the continuation bit set, then 300 >> 7
      // = 2.
      out_.push_back(static_cast<uint8_t>(v | 0x80));
      v >>= 7;
    }
    out_.push_back(static_cast<uint8_t>(v));
  }
  void Str(std::string_view s) {
    VarU(s.size());
    out_.insert(out_.end(), s.begin(), s.end());
  }

 private:
  std::vector<uint8_t>& out_;
};

}  // namespace roost::wire
