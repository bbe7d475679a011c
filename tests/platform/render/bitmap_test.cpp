/*
 * Writes a small bitmap as PNG, decodes it again and compares the pixels, then damages copies of
 * the same bytes and checks how the decoder refuses them. A refusal must return false, give a
 * fitting message and leave the output bitmap empty.
 */
#include "platform/render/bitmap.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

using namespace roost;

namespace {

std::vector<uint8_t> PngBytes(const Bitmap& img) {
  // The process id in the name keeps test processes running at the same time from overwriting each
  // other's file.
  auto path = std::filesystem::temp_directory_path() / ("roost_img_" + std::to_string(::getpid()) + ".png");
  std::string error;
  EXPECT_TRUE(WritePngFile(path.string(), img, error)) << error;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(path);
  return bytes;
}

// The caller must leave room for four bytes from `at`, as nothing is checked here. 100000 is
// 0x000186A0 and is stored as 00 01 86 A0.
void PutBigEndian(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

}  // namespace

TEST(Bitmap, PngRoundTripsAndHostileFilesAreRefused) {
  Bitmap img;
  img.width = 4;
  img.height = 3;
  // Red and green change from pixel to pixel, so swapped rows, columns or channels would show in
  // the comparison.
  for (int i = 0; i < 12; ++i) img.rgba.insert(img.rgba.end(), {uint8_t(i * 20), uint8_t(255 - i), 7, 255});
  const std::vector<uint8_t> good = PngBytes(img);
  Bitmap back;
  std::string error;
  ASSERT_TRUE(DecodeImage(good.data(), good.size(), back, error)) << error;
  EXPECT_EQ(back.width, 4);
  EXPECT_EQ(back.height, 3);
  EXPECT_EQ(back.rgba, img.rgba);

  // IHDR sits at byte 8: length (4), "IHDR" (4), width (4), height (4).
  struct Case {
    const char* name;
    // Offset 16 is the width. Offset 33 follows the 13 data bytes and the checksum of IHDR, so it
    // is the next chunk's length. The checksum is left stale by the new width, yet the message
    // must be about size.
    std::function<void(std::vector<uint8_t>&)> damage;
    const char* fragment;
  } cases[] = {
      {"notPng", [](auto& b) { b[1] = 'X'; }, "not a PNG"},
      {"cutShort", [](auto& b) { b.resize(b.size() / 2); }, "PNG"},
      {"lyingChunkLength", [](auto& b) { PutBigEndian(b, 33, 0x7FFFFFF0u); }, "runs past the end"},
      {"hugeWidth", [](auto& b) { PutBigEndian(b, 16, 100000); }, "too large"},
      {"empty", [](auto& b) { b.clear(); }, "empty"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bad = good;
    c.damage(bad);
    Bitmap out;
    // Cleared so that the message of the previous case cannot satisfy this one.
    error.clear();
    EXPECT_FALSE(DecodeImage(bad.data(), bad.size(), out, error)) << c.name;
    EXPECT_NE(error.find(c.fragment), std::string::npos) << c.name << ": " << error;
    EXPECT_TRUE(out.empty()) << c.name;
  }
}
