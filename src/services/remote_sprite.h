#pragma once
// A picture downloaded for an interface image (the banner's preview, the
// other games' icons): fetched with a size cap, decoded by the PNG reader,
// and shown as the image's sprite covering the whole picture. A failed
// download, an answer past the cap or bytes that are no picture leave the
// image as it was. The owner keeps one per image and drops it when it goes;
// dropping it cancels the download and takes the sprite away.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/engine/life.h"

namespace roost {

class Context;
class Image;
struct Bitmap;

class RemoteSprite {
 public:
  static constexpr size_t kMaxImageBytes = 512u << 10;
  static constexpr int kMaxImageSide = 1024;

  RemoteSprite() = default;
  RemoteSprite(const RemoteSprite&) = delete;
  RemoteSprite& operator=(const RemoteSprite&) = delete;
  ~RemoteSprite();

  // Starts the download of `url` into `target` (only http(s) addresses).
  void Load(Context& ctx, const std::string& url, Image* target);
  void Drop();

  bool loaded() const { return bitmap_ != nullptr; }
  bool failed() const { return failed_; }
  const std::string& spriteName() const { return name_; }

 private:
  void Shown(const std::string& body);

  Context* ctx_ = nullptr;
  Weak<Image> target_;
  uint64_t request_ = 0;
  std::shared_ptr<Bitmap> bitmap_;
  std::string name_;
  bool failed_ = false;
};

}  // namespace roost
