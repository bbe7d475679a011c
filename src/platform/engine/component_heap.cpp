/*
 * Hands out blocks of up to 512 bytes from slabs kept per thread, and passes zero or larger sizes
 * to the global operator new. Allocate first pops the free list of the size's class, then cuts
 * from the current slab; Free pushes a block back, using its own first bytes as the link.
 */
#include "platform/engine/component_heap.h"

#include <memory>
#include <new>
#include <vector>

namespace roost::component_heap {

namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargest = 512;
constexpr std::size_t kClasses = kLargest / kGrain;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
  FreeBlock* next;
};

struct Heap {
  FreeBlock* free[kClasses] = {};
  std::vector<std::unique_ptr<std::byte[]>> slabs;
  std::byte* cursor = nullptr;
  std::size_t left = 0;
};

Heap& ThisThread() {
  thread_local Heap heap;
  return heap;
}

// Rounds up to 16-byte steps counted from zero: 1 to 16 give 0, 17 gives 1 and 512 gives 31.
std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }

}  // namespace

void* Allocate(std::size_t size) {
  if (size == 0 || size > kLargest) return ::operator new(size);
  Heap& h = ThisThread();
  const std::size_t cls = ClassOf(size);
  if (FreeBlock* b = h.free[cls]) {
    h.free[cls] = b->next;
    return b;
  }
  const std::size_t bytes = (cls + 1) * kGrain;
  if (h.left < bytes) {
    h.slabs.push_back(std::make_unique<std::byte[]>(kSlabBytes));
    h.cursor = h.slabs.back().get();
    h.left = kSlabBytes;
  }
  void* p = h.cursor;
  h.cursor += bytes;
  h.left -= bytes;
  return p;
}

// The size must match the one given to Allocate, since a block carries no header.
void Free(void* p, std::size_t size) {
  if (!p) return;
  if (size == 0 || size > kLargest) {
    ::operator delete(p);
    return;
  }
  // A block freed on another thread joins that thread's lists: its slab
  // stays alive with the thread that made it, which outlives its games.
  Heap& h = ThisThread();
  auto* b = static_cast<FreeBlock*>(p);
  const std::size_t cls = ClassOf(size);
  b->next = h.free[cls];
  h.free[cls] = b;
}

}  // namespace roost::component_heap
