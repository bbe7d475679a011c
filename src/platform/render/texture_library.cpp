/*
 * Resolves texture names to shared, read-only images. Get looks in the map first, then tries the
 * pictures made in code, then a PNG file, and stores whatever came of it, null included. Add
 * writes into the same map, so it replaces an image already held there, while holders of the old
 * pointer keep the old picture.
 */
#include "platform/render/texture_library.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/context.h"

namespace roost {
namespace {

// A name it does not know leaves the bitmap empty, which sends Get on to the file.
Bitmap Generated(std::string_view name) {
  Bitmap img;
  if (name == "White") {
    img.width = img.height = 4;
    img.rgba.assign(4 * 4 * 4, 255);
  } else if (name == "Checker") {
    img.width = img.height = 64;
    img.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        // Squares of 8 pixels: x = 0, y = 0 gives an even sum and grey 160, x = 8, y = 0 an odd
        // one and white.
        uint8_t v = ((x / 8 + y / 8) % 2) ? 255 : 160;
        uint8_t* p = &img.rgba[(y * 64 + x) * 4];
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
      }
  } else if (name == "Blob") {
    img.width = img.height = 64;
    img.rgba.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        float dx = (x + 0.5f) / 32.0f - 1.0f, dy = (y + 0.5f) / 32.0f - 1.0f;
        float d = std::sqrt(dx * dx + dy * dy);
        float a = std::clamp(1.0f - d, 0.0f, 1.0f);
        uint8_t* p = &img.rgba[(y * 64 + x) * 4];
        p[0] = p[1] = p[2] = 255;
        // Smoothstep from rim to centre: halfway out a is 0.5, so alpha is 255 * 0.25 * 2 = 127.
        p[3] = static_cast<uint8_t>(255.0f * a * a * (3.0f - 2.0f * a));
      }
  }
  return img;
}

}  // namespace

std::shared_ptr<const Bitmap> TextureLibrary::Get(std::string_view name) {
  if (name.empty()) return nullptr;
  if (auto it = images_.find(name); it != images_.end()) return it->second;
  std::shared_ptr<const Bitmap> result;
  Bitmap img = Generated(name);
  if (!img.empty()) {
    result = std::make_shared<const Bitmap>(std::move(img));
  } else {
    Context& ctx = ctx_;
    std::string error;
    if (LoadImageFile(ctx.contentDir() + "/textures/" + std::string(name) + ".png", img, error))
      result = std::make_shared<const Bitmap>(std::move(img));
    else
      ctx.log().Warning("Texture '" + std::string(name) + "': " + error);
  }
  images_.emplace(std::string(name), result);
  return result;
}

void TextureLibrary::Add(std::string name, Bitmap image) {
  images_[std::move(name)] = std::make_shared<const Bitmap>(std::move(image));
}

}  // namespace roost
