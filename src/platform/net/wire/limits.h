#pragma once
// Bounds every decoder enforces. Input beyond them is an error, never a
// large allocation or a deep recursion.

#include <cstddef>

namespace roost::wire {

struct Limits {
  size_t maxMessageBytes = 16 * 1024;
  size_t maxStringBytes = 4096;
  size_t maxItems = 1024;       // elements of one array, table or list
  size_t maxTableEntries = 64;  // keys of one table (room properties included)
  int maxDepth = 8;             // arrays and tables inside each other
};

}  // namespace roost::wire
