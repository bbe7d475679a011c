#pragma once
// An RGBA8 picture in memory, top row first, and PNG files on disk.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/gpu_resource.h"

namespace roost {

struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, top row first
  // Edits made in place after the picture was drawn call gpu.MarkChanged().
  GpuResource gpu;

  bool empty() const { return width <= 0 || height <= 0; }
  const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
  void FlipRows();
};

// Decodes a PNG from memory (textures are PNG files only); false with a
// message when it cannot.
bool DecodeImage(const uint8_t* data, size_t size, Bitmap& out, std::string& error);
bool LoadImageFile(const std::string& path, Bitmap& out, std::string& error);
bool WritePngFile(const std::string& path, const Bitmap& image, std::string& error);

}  // namespace roost
