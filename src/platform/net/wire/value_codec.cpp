/*
 * Writes each value as a one-byte tag followed by its data, and reads it back by the same tag.
 * WriteValue and ReadValue handle the plain types themselves and hand arrays and tables to the
 * container functions, which call back into them for each element, so nesting is plain recursion.
 * Errors live in the reader, not in the return values: a failed read still returns an empty or
 * partial result, so callers must check r.ok() before using it.
 */
#include "platform/net/wire/value_codec.h"

namespace roost::wire {

void WriteArray(ByteWriter& w, const Array& a) {
  // Only the count and the elements go out here; the Array tag is written by WriteValue. An array
  // holding one Int is count 1, tag 1, then the integer.
  w.VarU(a.size());
  for (const Value& v : a) WriteValue(w, v);
}

void WriteTable(ByteWriter& w, const Table& t) {
  w.VarU(t.size());
  for (const auto& [k, v] : t) {
    w.Str(k);
    WriteValue(w, v);
  }
}

void WriteValue(ByteWriter& w, const Value& v) {
  // The tag is the variant's index, so the dereferences below hold only while the variant's order
  // matches ValueType.
  w.U8(static_cast<uint8_t>(v.type()));
  switch (v.type()) {
    case ValueType::Null: break;
    case ValueType::Int: w.I32(*v.get<int32_t>()); break;
    case ValueType::Float: w.F32(*v.get<float>()); break;
    case ValueType::Double: w.F64(*v.get<double>()); break;
    case ValueType::String: w.Str(*v.get<std::string>()); break;
    case ValueType::Bool: w.U8(*v.get<bool>() ? 1 : 0); break;
    case ValueType::Byte: w.U8(*v.getByte()); break;
    case ValueType::Vec2: {
      auto& a = *v.get<Vec2>();
      w.F32(a.x), w.F32(a.y);
      break;
    }
    case ValueType::Vec3: {
      auto& a = *v.get<Vec3>();
      w.F32(a.x), w.F32(a.y), w.F32(a.z);
      break;
    }
    case ValueType::Quat: {
      auto& a = *v.get<Quat>();
      w.F32(a.x), w.F32(a.y), w.F32(a.z), w.F32(a.w);
      break;
    }
    case ValueType::Array: WriteArray(w, *v.get<Array>()); break;
    case ValueType::Table: WriteTable(w, *v.get<Table>()); break;
  }
}

Array ReadArray(ByteReader& r, const Limits& limits, int depth) {
  Array out;
  // The outermost container is depth 0 and its elements are read at depth 1. With maxDepth 2,
  // three nested containers pass and a fourth fails.
  if (depth > limits.maxDepth) {
    r.Fail("values nested deeper than " + std::to_string(limits.maxDepth));
    return out;
  }
  size_t n = r.Count(limits.maxItems);
  out.reserve(n);
  for (size_t i = 0; i < n && r.ok(); ++i) out.push_back(ReadValue(r, limits, depth + 1));
  return out;
}

Table ReadTable(ByteReader& r, const Limits& limits, int depth) {
  Table out;
  if (depth > limits.maxDepth) {
    r.Fail("values nested deeper than " + std::to_string(limits.maxDepth));
    return out;
  }
  size_t n = r.Count(limits.maxTableEntries);
  for (size_t i = 0; i < n && r.ok(); ++i) {
    std::string key = r.Str(limits.maxStringBytes);
    Value v = ReadValue(r, limits, depth + 1);
    // Leaves before storing, so a key or value that failed to read never enters the table.
    if (!r.ok()) break;
    // emplace keeps the first entry for a key, and the repeat fails the whole read.
    if (!out.emplace(std::move(key), std::move(v)).second) r.Fail("duplicate table key");
  }
  return out;
}

Value ReadValue(ByteReader& r, const Limits& limits, int depth) {
  uint8_t tag = r.U8();
  if (!r.ok()) return {};
  switch (static_cast<ValueType>(tag)) {
    case ValueType::Null: return {};
    case ValueType::Int: return Value(r.I32());
    case ValueType::Float: return Value(r.F32());
    case ValueType::Double: return Value(r.F64());
    case ValueType::String: return Value(r.Str(limits.maxStringBytes));
    case ValueType::Bool: {
      uint8_t b = r.U8();
      if (b > 1) r.Fail("bool byte is not 0 or 1");
      return Value(b == 1);
    }
    case ValueType::Byte: return Value::Byte(r.U8());
    case ValueType::Vec2: {
      Vec2 a;
      // The comma operator fixes the order, so x is read before y, as it was written.
      a.x = r.F32(), a.y = r.F32();
      return Value(a);
    }
    case ValueType::Vec3: {
      Vec3 a;
      a.x = r.F32(), a.y = r.F32(), a.z = r.F32();
      return Value(a);
    }
    case ValueType::Quat: {
      Quat a;
      a.x = r.F32(), a.y = r.F32(), a.z = r.F32(), a.w = r.F32();
      return Value(a);
    }
    case ValueType::Array: return Value(ReadArray(r, limits, depth));
    case ValueType::Table: return Value(ReadTable(r, limits, depth));
  }
  r.Fail("unknown value tag " + std::to_string(tag));
  return {};
}

}  // namespace roost::wire
