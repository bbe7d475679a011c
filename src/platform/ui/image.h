#pragma once
// A rectangle of colour, optionally textured by a sprite (by name), and
// optionally filled only in part: from one side, or as a clock hand sweep.

#include <string>

#include "platform/ui/graphic.h"

namespace roost {

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };
// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial360: 0 bottom, 1 right, 2 top, 3 left.
class Image : public Graphic {
  ROOST_COMPONENT(Image)

 public:
  std::string sprite;
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1.0f;
  bool fillClockwise = true;
  bool preserveAspect = false;
  static void Describe(TypeBuilder<Image>& t);

  void Draw(const UiDrawContext& dc, const UiElement& e) override;
  float PreferredWidth() override;
  float PreferredHeight(float width) override;

 private:
  vec2 NaturalSize();
};

}  // namespace roost
