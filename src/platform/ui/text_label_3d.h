#pragma once
// A line or block of text standing in the world: name plates over players,
// damage numbers, signs. Its glyphs are camera-facing quads drawn by every
// camera that sees its layer, depth-tested against the scene like particles,
// so a wall hides a name behind it. With faceCamera off the text lies in the
// object's own x-y plane, read looking along the object's forward axis.
//
// Sizes are in world units: `characterSize` is the height of the font's
// em square, scaled by the object's scale. The object's position is the
// text block's `anchor` point.

#include <string>

#include "platform/engine/component.h"
#include "platform/render/sprite_source.h"
#include "platform/ui/text_layout.h"

namespace roost {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextLabel3D : public Component, public SpriteSource {
  ROOST_COMPONENT(TextLabel3D)

 public:
  std::string text;
  Color color{1.0f};
  float characterSize = 0.25f;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  TextAlignment alignment = TextAlignment::Center;  // of lines within the block
  bool richText = true;
  bool bold = false;
  float lineSpacing = 1.0f;
  bool faceCamera = true;
  static void Describe(TypeBuilder<TextLabel3D>& t);

  void SetText(std::string_view s) { text = std::string(s); }
  // The text as shown, without its markup.
  std::string plainText() const;
  // Width and height of the block in world units at the object's scale.
  vec2 worldSize();

  void OnEnable() override;
  void OnDisable() override;
  void AppendSprites(const SpriteView& view, RenderFrame& frame, std::vector<SpriteBatch>& batches) override;

 private:
  const TextLayout& Layout();
  float WorldPerUnit() const;

  struct Cache {
    std::string text;
    TextAlignment alignment = TextAlignment::Center;
    bool richText = true, bold = false;
    float lineSpacing = 1.0f;
    TextLayout layout;
    bool valid = false;
  };
  Cache cache_;
};

}  // namespace roost
