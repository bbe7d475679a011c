/*
 * Downloads one picture, decodes it, registers it as a sprite under a name of its own and puts
 * that name on the target image. Load starts by dropping the previous picture, so one object
 * serves one image at a time. Drop undoes the steps and can be called repeatedly, since a null
 * ctx_ means there is nothing to undo.
 */
#include "services/remote_sprite.h"

#include "platform/engine/context.h"
#include "platform/render/bitmap.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_system.h"
#include "platform/web/http_client.h"
#include "services/remote_config.h"

namespace roost {

namespace {
struct RemoteSpriteCounter {
  uint64_t last = 0;
};
}  // namespace

RemoteSprite::~RemoteSprite() { Drop(); }

void RemoteSprite::Drop() {
  if (!ctx_) return;
  // The pending callback holds a raw this, so the request must not outlive the object.
  if (request_) HttpClient::For(*ctx_).Cancel(request_);
  request_ = 0;
  if (!name_.empty()) ctx_->Get<UiSystem>().sprites().Remove(name_);
  // The image is cleared only if it still shows this sprite; a name set by others since then
  // stays.
  if (Image* img = target_.get(); img && img->sprite == name_) img->sprite.clear();
  name_.clear();
  bitmap_.reset();
  ctx_ = nullptr;
}

void RemoteSprite::Load(Context& ctx, const std::string& url, Image* target) {
  Drop();
  ctx_ = &ctx;
  target_ = target;
  failed_ = false;
  if (!IsWebAddress(url) || !target) {
    failed_ = true;
    return;
  }
  HttpRequest r;
  r.url = url;
  r.maxBodyBytes = kMaxImageBytes;
  r.timeoutSeconds = 10.0f;
  request_ = HttpClient::For(ctx).Send(std::move(r), [this](const HttpResponse& a) {
    // Zeroed first, so that a later Drop does not cancel a request that has already ended.
    request_ = 0;
    if (!a.ok()) {
      failed_ = true;
      ctx_->log().Warning(std::string("Picture not loaded: ") + HttpResultName(a.result));
      return;
    }
    Shown(a.body);
  });
}

void RemoteSprite::Shown(const std::string& body) {
  auto bmp = std::make_shared<Bitmap>();
  std::string error;
  if (!DecodeImage(reinterpret_cast<const uint8_t*>(body.data()), body.size(), *bmp, error) ||
      bmp->width > kMaxImageSide || bmp->height > kMaxImageSide) {
    failed_ = true;
    ctx_->log().Warning("Picture not shown: " + (error.empty() ? std::string("larger than allowed") : error));
    return;
  }
  Image* img = target_.get();
  // The image went away during the download: nothing is registered, and neither loaded() nor
  // failed() turns true.
  if (!img) return;
  bitmap_ = std::move(bmp);
  // The counter is kept per context and only rises, so names such as "remote:1" and "remote:2" are
  // not reused after a Drop.
  name_ = "remote:" + std::to_string(++ctx_->Get<RemoteSpriteCounter>().last);
  Sprite s;
  s.texture = RenderSystem::For(*ctx_).renderer().UiTextureId(bitmap_.get());
  s.size = vec2(static_cast<float>(bitmap_->width), static_cast<float>(bitmap_->height));
  ctx_->Get<UiSystem>().sprites().Add(name_, s);
  img->sprite = name_;
}

}  // namespace roost
