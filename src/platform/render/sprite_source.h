#pragma once
// Components that draw camera-facing strips (particles, lines, trails, blob
// shadows) implement this; the render system asks each visible one for its
// triangles once per camera.

#include <vector>

#include "platform/engine/mathf.h"
#include "platform/render/render_frame.h"

namespace roost {

struct SpriteView {
  vec3 position{0.0f};
  vec3 right{1.0f, 0.0f, 0.0f};
  vec3 up{0.0f, 1.0f, 0.0f};
  vec3 forward{0.0f, 0.0f, 1.0f};
};

class SpriteSource {
 public:
  virtual ~SpriteSource() = default;
  virtual void AppendSprites(const SpriteView& view, RenderFrame& frame, std::vector<SpriteBatch>& batches) = 0;
};

}  // namespace roost
