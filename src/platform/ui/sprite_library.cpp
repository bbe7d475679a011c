/*
 * Finds sprites by name, falling back on the loader and keeping what it makes; a name it fails on
 * is remembered, so later lookups skip the call until Clear.
 */
#include "platform/ui/sprite_library.h"

namespace roost {

void SpriteLibrary::Remove(std::string_view name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) sprites_.erase(it);
  ++version_;
}

const Sprite* SpriteLibrary::Find(std::string_view name) {
  if (name.empty()) return nullptr;
  if (auto it = sprites_.find(name); it != sprites_.end()) return &it->second;
  if (!loader_ || missing_.count(name)) return nullptr;
  Sprite s;
  if (!loader_(name, s)) {
    missing_.emplace(std::string(name), true);
    return nullptr;
  }
  ++version_;
  return &(sprites_[std::string(name)] = s);
}

}  // namespace roost
