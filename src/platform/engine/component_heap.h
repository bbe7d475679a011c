#pragma once
// Storage for components: blocks of a few sizes carved from large slabs, so
// the components the frame loop walks sit next to each other in memory
// instead of between their objects, names and lists. Freed blocks are kept
// for the next component of that size; slabs live as long as the thread.

#include <cstddef>

namespace roost::component_heap {

void* Allocate(std::size_t size);
void Free(void* p, std::size_t size);

}  // namespace roost::component_heap
