/*
 * Flips, decodes, loads and saves RGBA pictures. LoadImageFile reads a whole file and hands it to
 * DecodeImage, which checks size, chunk layout and dimensions in that order before the stb decoder
 * may allocate pixels. Failures return false with a message, and the target bitmap is written only
 * once decoding has succeeded.
 */
#include "platform/render/bitmap.h"

#include <cstring>
#include <fstream>
#include <iterator>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

namespace roost {

// Swaps rows from the outside in. With 5 rows, 0 trades with 4 and 1 with 3, while row 2 stays.
// The change mark makes a renderer upload the picture again.
void Bitmap::FlipRows() {
  gpu.MarkChanged();
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &rgba[y * row];
    uint8_t* b = &rgba[(height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// The decoder sizes its buffers from the chunk lengths a file claims, so a
// forged length can ask for gigabytes: every chunk must fit in the bytes
// actually there, and the file must end with IEND.
bool PngChunksFit(const uint8_t* data, size_t size, std::string& error) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (size < 8 || std::memcmp(data, kSignature, 8) != 0) return error = "not a PNG file", false;
  size_t at = 8;
  while (at + 12 <= size) {
    // A chunk is 12 bytes plus its data: length, type and checksum take 4 each. The loop condition
    // keeps the subtraction below from wrapping. An empty IEND moves on by 12 and ends the walk;
    // bytes after it are ignored.
    uint32_t length = BigEndian32(data + at);
    if (length > size - at - 12) return error = "PNG chunk runs past the end of the file", false;
    bool end = std::memcmp(data + at + 4, "IEND", 4) == 0;
    at += 12 + static_cast<size_t>(length);
    if (end) return true;
  }
  return error = "PNG file is cut short", false;
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, Bitmap& out, std::string& error) {
  if (size == 0 || size > (64u << 20)) return error = "image data empty or too large", false;
  if (!PngChunksFit(data, size, error)) return false;
  int w = 0, h = 0, channels = 0;
  // Check the size before decoding so a forged header cannot ask for gigabytes.
  if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels))
    return error = std::string("not a picture: ") + stbi_failure_reason(), false;
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return error = "picture too large", false;
  // The last argument asks for four channels whatever the file holds, so the copy below can count
  // on 4 bytes a pixel.
  stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
  if (!pixels) return error = std::string("cannot decode picture: ") + stbi_failure_reason(), false;
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return true;
}

bool LoadImageFile(const std::string& path, Bitmap& out, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return error = "cannot open " + path, false;
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (!DecodeImage(bytes.data(), bytes.size(), out, error)) return error = path + ": " + error, false;
  return true;
}

bool WritePngFile(const std::string& path, const Bitmap& image, std::string& error) {
  if (image.empty()) return error = "nothing to write", false;
  if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4))
    return error = "cannot write " + path, false;
  return true;
}

}  // namespace roost
