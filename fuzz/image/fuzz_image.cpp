// Fuzzes the PNG reader, which decodes pictures downloaded on the word of
// the remote configuration (the promotion banner, the other games' icons).
// Checked on every input: it returns without trouble, and a picture it
// accepts has a size within its limits and exactly its pixels.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/render/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  roost::Bitmap b;
  std::string error;
  if (roost::DecodeImage(data, size, b, error)) {
    if (b.width <= 0 || b.height <= 0 || b.width > 8192 || b.height > 8192) std::abort();
    if (b.rgba.size() != static_cast<size_t>(b.width) * b.height * 4) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
  return 0;
}
