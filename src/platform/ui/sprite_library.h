#pragma once
// Sprites by name for images. The renderer registers textures (or installs a
// loader that makes them on first use); headless, unknown names draw as flat
// colour. Texture coordinates follow ImGui: uv0 top-left, uv1 bottom-right.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/engine/mathf.h"

namespace roost {

struct Sprite {
  void* texture = nullptr;  // the renderer's texture id
  vec2 uv0{0.0f, 0.0f};
  vec2 uv1{1.0f, 1.0f};
  vec2 size{0.0f, 0.0f};  // pixels, the image's natural size
};

class SpriteLibrary {
 public:
  using Loader = std::function<bool(std::string_view name, Sprite& out)>;

  void Add(std::string name, const Sprite& s) {
    sprites_[std::move(name)] = s;
    ++version_;
  }
  void Remove(std::string_view name);
  // Null for an empty or unknown name (asks the loader once per name).
  const Sprite* Find(std::string_view name);
  void SetLoader(Loader l) {
    loader_ = std::move(l);
    ++version_;
  }
  // Changes whenever what Find gives may have changed.
  uint64_t version() const { return version_; }
  void Clear() {
    sprites_.clear();
    missing_.clear();
    ++version_;
  }

 private:
  std::map<std::string, Sprite, std::less<>> sprites_;
  uint64_t version_ = 0;
  std::map<std::string, bool, std::less<>> missing_;
  Loader loader_;
};

}  // namespace roost
