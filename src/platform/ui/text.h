#pragma once
// A label: UTF-8 text with optional rich-text markup, drawn in its rectangle
// with a font size, colour, alignment, wrapping and line spacing. The layout
// is cached until the text, the style or the rectangle changes.

#include <string>

#include "platform/ui/graphic.h"
#include "platform/ui/text_layout.h"

namespace roost {

class Text : public Graphic {
  ROOST_COMPONENT(Text)

 public:
  std::string text;
  float fontSize = 14.0f;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;  // wrap at the rectangle's width, else one long line
  bool richText = true;
  bool bold = false;
  float lineSpacing = 1.0f;
  static void Describe(TypeBuilder<Text>& t);

  Text();
  void SetText(std::string_view s) { text = std::string(s); }
  // The text as shown, without its markup.
  std::string plainText() const;

  // A caret before this byte of the plain text (input fields); -1 none.
  int caretIndex = -1;
  Color caretColor{0.2f, 0.2f, 0.2f, 1.0f};

  const TextLayout& Layout(vec2 rectSize);
  void Draw(const UiDrawContext& dc, const UiElement& e) override;
  float PreferredWidth() override;
  float PreferredHeight(float width) override;

 private:
  TextStyle Style() const;
  struct Cache {
    std::string text;
    TextStyle style;
    vec2 rectSize{-1.0f};
    bool bold = false;
    TextLayout layout;
    bool valid = false;
  };
  Cache cache_;
};

}  // namespace roost
