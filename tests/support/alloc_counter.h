// Counts the allocations a test program makes while gCounting is set. The
// replacement operator new and delete below are defined here, not declared:
// include this header from exactly one .cpp of a test program (a second one
// is a duplicate-symbol link error).
//
// With gTraces = N the next N counted allocations print their call stack to
// stderr, to find what still allocates.

#pragma once

#include <atomic>
#include <cstdlib>
#include <new>

#include <execinfo.h>
#include <unistd.h>

namespace roost::test {
inline std::atomic<bool> gCounting{false};
inline std::atomic<long> gAllocations{0};
inline std::atomic<int> gTraces{0};
}  // namespace roost::test

void* operator new(std::size_t n) {
  using namespace roost::test;
  if (gCounting.load(std::memory_order_relaxed)) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (gTraces.load() > 0) {
      gCounting = false;
      --gTraces;
      void* frames[24];
      const int k = backtrace(frames, 24);
      backtrace_symbols_fd(frames, k, 2);
      (void)!write(2, "----\n", 5);
      gCounting = true;
    }
  }
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
