#pragma once
// The textures of one context by name: files under content/textures/<name>.png
// and a few made in code ("White", "Checker", "Blob": a soft round spot used
// by blob shadows and particles). Each is loaded once; a missing or broken
// file is logged once and reads as null (the material then shows its colour).

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/bitmap.h"

namespace roost {

class Context;

class TextureLibrary {
 public:
  explicit TextureLibrary(Context& ctx) : ctx_(ctx) {}
  std::shared_ptr<const Bitmap> Get(std::string_view name);
  void Add(std::string name, Bitmap image);

 private:
  Context& ctx_;
  std::map<std::string, std::shared_ptr<const Bitmap>, std::less<>> images_;
};

}  // namespace roost
