#pragma once
// Binary form of values: a type tag, then the data. Decoding stops at the
// first error (bad tag, too deep, too long, past the end).

#include "platform/net/wire/byte_reader.h"
#include "platform/net/wire/byte_writer.h"
#include "platform/net/wire/limits.h"
#include "platform/net/wire/value.h"

namespace roost::wire {

void WriteValue(ByteWriter& w, const Value& v);
void WriteArray(ByteWriter& w, const Array& a);
void WriteTable(ByteWriter& w, const Table& t);

Value ReadValue(ByteReader& r, const Limits& limits, int depth = 0);
Array ReadArray(ByteReader& r, const Limits& limits, int depth = 0);
Table ReadTable(ByteReader& r, const Limits& limits, int depth = 0);

}  // namespace roost::wire
