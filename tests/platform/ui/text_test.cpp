/*
 * Tests the way from a marked-up string to placed lines of text: parsing tags into runs, measuring
 * with the fonts, wrapping and aligning, and the preferred sizes a label reports to layout.
 * Expected widths are mostly measured with the same fonts at run time, so they do not depend on
 * exact glyph sizes. Heights are plain numbers, because a line is as high as its font size.
 * Upper-casing of UTF-8 is tested on its own.
 */
#include <imgui.h>

#include "platform/ui/rich_text.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/ui_fonts.h"
#include "platform/ui/utf8.h"
#include "ui_fixture.h"

using namespace roost;
using namespace roost::test;

// A tag that cannot be parsed or matched stays as visible text. In the crossed case </b> arrives
// while <i> is the innermost open tag, so it is kept as text and </i> still closes: "crossed" and
// "tags</b>" make two runs. An opening tag left unclosed is still removed, and an empty string
// gives no runs, so there is no first run to read.
TEST(RichText, TagsParseAndEverythingElseStaysText) {
  struct Case {
    const char* source;
    const char* plain;
    int runs;
  };
  const Case cases[] = {
      {"plain", "plain", 1},
      {"<color=#FF0000>KoKoKo</color> killed <b>Rooster</b>", "KoKoKo killed Rooster", 3},
      {"<color=#00FF0080>half</color>", "half", 1},
      {"<color=red>named</color>", "named", 1},
      {"<b><color=#112233>both</color></b> after", "both after", 2},
      {"<size=40>big</size>", "big", 1},
      {"a < b > c", "a < b > c", 1},
      {"<color=#GG0000>bad</color>", "<color=#GG0000>bad</color>", 1},
      {"<b>crossed<i>tags</b></i>", "crossedtags</b>", 2},
      {"<unknown>x</unknown>", "<unknown>x</unknown>", 1},
      {"<b>open to the end", "open to the end", 1},
      {"<", "<", 1},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    std::vector<TextRun> runs = ParseRichText(c.source);
    EXPECT_EQ(StripRichText(c.source), c.plain) << c.source;
    EXPECT_EQ(static_cast<int>(runs.size()), c.runs) << c.source;
  }
  std::vector<TextRun> r = ParseRichText("<color=#FF0000>KoKoKo</color> killed <b>Rooster</b>");
  ASSERT_EQ(r.size(), 3u);
  EXPECT_TRUE(r[0].hasColor);
  EXPECT_EQ(r[0].color, Color(1, 0, 0, 1));
  EXPECT_FALSE(r[1].hasColor);
  EXPECT_TRUE(r[2].bold);
  EXPECT_FALSE(r[2].hasColor);
  // The last two hex digits are alpha: 80 is 128 of 255.
  EXPECT_NEAR(ParseRichText("<color=#00FF0080>h</color>")[0].color.w, 128.0f / 255.0f, 1e-6f);
}

class TextLayoutTest : public UiTest {};

TEST_F(TextLayoutTest, FontsCoverLatinAndCyrillic) {
  const UiFonts& f = ui().fonts();
  ASSERT_TRUE(f.fromDejaVu());
  // The no-fallback lookup returns null for a missing glyph; the ordinary one would hand back a
  // substitute and hide the gap.
  for (ImWchar ch : {ImWchar('A'), ImWchar(0x0416) /* Zhe */, ImWchar(0x044F) /* ya */, ImWchar(0x2014)})
    EXPECT_NE(f.font(false)->FindGlyphNoFallback(ch), nullptr) << int(ch);
  EXPECT_NE(f.font(true), f.font(false));
  EXPECT_GT(f.Width("Привет", 20, true), f.Width("Привет", 20, false)) << "bold is wider";
  EXPECT_NEAR(f.Width("MMMM", 40, false), 2 * f.Width("MMMM", 20, false), 0.5f);
}

TEST_F(TextLayoutTest, WrapsAlignsAndBreaksLines) {
  const UiFonts& f = ui().fonts();
  TextStyle s;
  s.fontSize = 20;
  float word = f.Width("word", 20, false), space = f.Width(" ", 20, false);
  // Room for two words a line: five words make three lines.
  vec2 rect(2 * word + space + 1, 200);
  TextLayout l = LayoutText(f, "word word word word word", s, rect);
  EXPECT_EQ(l.lines, 3);
  // Three lines of 20. The width is that of the widest line, two words and the space between them,
  // and the last line starts at 40.
  EXPECT_NEAR(l.size.y, 60, 0.01f);
  EXPECT_NEAR(l.size.x, 2 * word + space, 0.01f);
  ASSERT_FALSE(l.pieces.empty());
  EXPECT_EQ(l.pieces.back().text, "word");
  EXPECT_NEAR(l.pieces.back().offset.y, 40, 0.01f);

  struct Align {
    TextAnchor a;
    float x, y;  // of the single line
  };
  vec2 box(300, 100);
  float w = f.Width("Hi", 20, false);
  // Offsets run from the box's upper-left corner with y down. One line of 20 in a box of 100
  // leaves 80 spare: 40 above it when centred, all 80 when at the bottom.
  for (Align c : {Align{TextAnchor::UpperLeft, 0, 0}, Align{TextAnchor::MiddleCenter, (300 - w) / 2, 40},
                  Align{TextAnchor::LowerRight, 300 - w, 80}}) {
    s.alignment = c.a;
    TextLayout one = LayoutText(f, "Hi", s, box);
    ASSERT_EQ(one.pieces.size(), 1u);
    EXPECT_NEAR(one.pieces[0].offset.x, c.x, 0.01f) << int(c.a);
    EXPECT_NEAR(one.pieces[0].offset.y, c.y, 0.01f) << int(c.a);
  }
  s.alignment = TextAnchor::UpperLeft;
  s.lineSpacing = 1.5f;
  // The empty line between the two breaks counts as a line.
  EXPECT_EQ(LayoutText(f, "a\nb\n\nc", s, box).lines, 4);
  // Spacing stretches the step from one line to the next but not the last line itself: 30 + 20 =
  // 50.
  EXPECT_NEAR(LayoutText(f, "a\nb", s, box).size.y, 20 * 1.5f + 20, 0.01f);
  // A word a little wider than the line shrinks the text to fit, whole.
  s.lineSpacing = 1;
  // The line has 0.8 of the width needed, so the size drops from 20 to 16.
  TextLayout fit = LayoutText(f, "ПРЫЖОК", s, vec2(f.Width("ПРЫЖОК", 20, false) * 0.8f, 100));
  EXPECT_EQ(fit.lines, 1);
  ASSERT_FALSE(fit.pieces.empty());
  EXPECT_NEAR(fit.pieces[0].size, 16.0f, 0.1f);
  // Far wider than the line (past half size), or with fitting off, it is cut,
  // never lost.
  for (bool fitWords : {true, false}) {
    s.fitWords = fitWords;
    TextLayout cut = LayoutText(f, "Длинноеслово", s, vec2(f.Width("Длин", 20, false) + 0.5f, 100));
    std::string joined;
    for (auto& p : cut.pieces) joined += p.text;
    EXPECT_EQ(joined, "Длинноеслово");
    EXPECT_EQ(cut.lines, fitWords ? 2 : 3);
  }
}

TEST_F(TextLayoutTest, LabelsGrowTheirPreferredSizeWithText) {
  GameObject* canvas = Canvas();
  GameObject* g = Box(canvas, "Label", {0.5f, 0.5f}, {100, 30});
  Text* t = g->AddComponent<Text>();
  t->fontSize = 20;
  // Both strings are bold, so the difference in width comes from the letters and not from the
  // weight.
  t->text = "<b>short</b>";
  float shortW = t->PreferredWidth();
  t->text = "<b>a longer line</b>";
  EXPECT_GT(t->PreferredWidth(), shortW);
  EXPECT_NEAR(t->PreferredHeight(-1), 20, 0.01f);
  EXPECT_GT(t->PreferredHeight(60), 20) << "wrapped at 60 it takes more lines";
  EXPECT_EQ(t->plainText(), "a longer line");
}

// ё lies outside the main Cyrillic run and needs its own mapping, and ÷ sits among the lower-case
// Latin letters but has no capital. The byte FF is never valid UTF-8; it has to pass through
// unchanged without stopping the letters after it. That literal is split because b would otherwise
// be read as part of the hex escape.
TEST(Utf8, ToUpperTakesLatinAndCyrillicAndLeavesTheRest) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"Shop", "SHOP"},
               {"Магазин", "МАГАЗИН"},
               {"ёжик Ёж", "ЁЖИК ЁЖ"},
               {"café 3 ÷ 2", "CAFÉ 3 ÷ 2"},
               {"ПРЫЖОК", "ПРЫЖОК"},
               {"a\xFF"
                "b",
                "A\xFF"
                "B"}};
  for (const auto& c : cases) EXPECT_EQ(utf8::ToUpper(c.in), c.out) << c.in;
}
