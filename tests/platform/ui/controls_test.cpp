/*
 * Drives toggles, sliders, input fields and scroll views by simulated taps, drags and typing, and
 * checks both their state and the callbacks they send. Each test builds its controls on a canvas,
 * acts through the ui helpers or input(), and then reads the fields. Text and keys given to
 * input() are followed by a Step or StepFrames before the result is read, since the controls take
 * them up as frames run. Coordinates are pixels on a 1280 by 720 screen with y up, and many
 * expected numbers follow from that size.
 */
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/toggle_group.h"
#include "platform/ui/vertical_layout_group.h"
#include "ui_fixture.h"

using namespace roost;
using namespace roost::test;

// Builds the controls that need several objects wired together: a toggle with its check mark, and
// an input field with its text and placeholder.
class Controls : public UiTest {
 protected:
  Toggle* MakeToggle(GameObject* parent, std::string name, vec2 anchor, ToggleGroup* group) {
    GameObject* g = Box(parent, name, anchor, {80, 80});
    g->AddComponent<Image>();
    Toggle* t = g->AddComponent<Toggle>();
    GameObject* check = Box(g, name + "Check", {0.5f, 0.5f}, {40, 40});
    t->graphic = check->AddComponent<Image>();
    // Each toggle is off before it joins the group, so whichever one is on after the first step
    // was turned on by the group.
    t->isOn = false;
    t->SetGroup(group);
    return t;
  }

  InputField* MakeField(GameObject* parent, int limit) {
    GameObject* g = Box(parent, "Name", {0.5f, 0.5f}, {400, 60});
    g->AddComponent<Image>();
    InputField* f = g->AddComponent<InputField>();
    GameObject* text = ui::CreateElement(ctx, "Text", g);
    // The text and the placeholder both stretch over the whole field and share the same place; the
    // field shows the placeholder only while it is empty.
    text->GetComponent<RectTransform>()->Stretch();
    f->textComponent = text->AddComponent<Text>();
    GameObject* ph = ui::CreateElement(ctx, "Placeholder", g);
    ph->GetComponent<RectTransform>()->Stretch();
    Text* hint = ph->AddComponent<Text>();
    hint->text = "Enter name...";
    f->placeholder = hint;
    f->characterLimit = limit;
    return f;
  }
};

TEST_F(Controls, ToggleGroupKeepsExactlyOneOn) {
  GameObject* canvas = Canvas();
  ToggleGroup* group = canvas->AddComponent<ToggleGroup>();
  Toggle* a = MakeToggle(canvas, "A", {0.2f, 0.5f}, group);
  Toggle* b = MakeToggle(canvas, "B", {0.5f, 0.5f}, group);
  Toggle* c = MakeToggle(canvas, "C", {0.8f, 0.5f}, group);
  std::string changes;
  // Logs each change as a name and a sign, such as "A- " for A going off. The pointer t is
  // captured by value because the loop variable is gone when the callback runs.
  for (Toggle* t : {a, b, c}) t->onValueChanged.Add([&, t](bool on) { changes += t->name() + (on ? "+" : "-") + " "; });
  ctx.Step(0.02f);
  EXPECT_TRUE(a->isOn) << "a group that may not be all off starts with one on";
  EXPECT_FALSE(b->isOn);

  changes.clear();
  ASSERT_TRUE(ui::Tap(ctx, "B"));
  EXPECT_TRUE(b->isOn);
  EXPECT_FALSE(a->isOn);
  EXPECT_FALSE(a->graphic->enabled()) << "the check mark follows";
  EXPECT_TRUE(b->graphic->enabled());
  // The order matters: the old toggle reports off before the new one reports on, and each reports
  // once.
  EXPECT_EQ(changes, "A- B+ ");

  changes.clear();
  ui::Tap(ctx, "B");
  EXPECT_TRUE(b->isOn) << "tapping the one that is on keeps it on";
  EXPECT_EQ(changes, "");

  group->allowSwitchOff = true;
  ui::Tap(ctx, "B");
  EXPECT_FALSE(group->AnyTogglesOn());
  c->SetIsOnWithoutNotify(true);
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{c});
  // Only the tap on B was reported; turning C on without notify left no entry.
  EXPECT_EQ(changes, "B- ");

  // Without a group a toggle just flips.
  Toggle* lone = MakeToggle(canvas, "Lone", {0.5f, 0.2f}, nullptr);
  // MakeToggle leaves it off, so three taps give on, off, on.
  ctx.Step(0.02f);
  ui::Tap(ctx, "Lone");
  ui::Tap(ctx, "Lone");
  ui::Tap(ctx, "Lone");
  EXPECT_TRUE(lone->isOn);
}

TEST_F(Controls, SliderFollowsPressAndDragAndMovesItsFill) {
  GameObject* canvas = Canvas();
  GameObject* sg = Box(canvas, "Volume", {0.5f, 0.5f}, {400, 40});
  Slider* s = sg->AddComponent<Slider>();
  sg->AddComponent<Image>();
  GameObject* area = ui::CreateElement(ctx, "Fill Area", sg);
  area->GetComponent<RectTransform>()->Stretch();
  GameObject* fill = ui::CreateElement(ctx, "Fill", area);
  fill->AddComponent<Image>();
  s->fillRect = fill->GetComponent<RectTransform>();
  s->fillRect->Stretch();
  s->minValue = 0;
  s->maxValue = 10;
  std::vector<float> seen;
  s->onValueChanged.Add([&](float v) { seen.push_back(v); });

  // The slider spans x 440..840 at y 360.
  ui::TapAt(ctx, {540, 360});
  // The press lies 100 of 400 pixels along, a share of 0.25, which is 2.5 on the range 0 to 10.
  EXPECT_NEAR(s->value, 2.5f, 1e-3f);
  ui::Drag(ctx, {540, 360}, {900, 370}, 4);
  EXPECT_FLOAT_EQ(s->value, 10.0f) << "dragging past the end stops at the maximum";
  ExpectRect(RectOf(fill), {440, 340}, {840, 380}, "full fill");
  s->wholeNumbers = true;
  ui::Drag(ctx, {840, 360}, {601, 360}, 3);
  EXPECT_FLOAT_EQ(s->value, 4.0f) << "4.025 rounds to a whole number";
  // The fill follows the rounded value and not the pointer: 4 of 10 is 160 pixels, so it ends at
  // 600 though the drag ended at 601.
  ExpectRect(RectOf(fill), {440, 340}, {600, 380}, "fill at 40%");
  // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
  // reported.
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), 4.0f);

  s->direction = SliderDirection::RightToLeft;
  ui::TapAt(ctx, {740, 360});
  // From the left 740 is a share of 0.75, so from the right it is 0.25, or 2.5. Whole numbers are
  // still on, and the half rounds up to 3.
  EXPECT_FLOAT_EQ(s->value, 3.0f);
  s->SetValueWithoutNotify(-5);
  // Values set from code are held to the range as well: -5 becomes the minimum.
  EXPECT_FLOAT_EQ(s->value, 0.0f);
}

TEST_F(Controls, InputFieldTypesWithinItsLimitAndReportsEndAndSubmit) {
  GameObject* canvas = Canvas();
  InputField* f = MakeField(canvas, 13);
  std::vector<std::string> ends, submits;
  int changes = 0;
  f->onEndEdit.Add([&](const std::string& s) { ends.push_back(s); });
  f->onSubmit.Add([&](const std::string& s) { submits.push_back(s); });
  f->onValueChanged.Add([&](const std::string&) { ++changes; });
  ctx.Step(0.02f);
  EXPECT_TRUE(f->placeholder->enabled());

  ui::Tap(ctx, "Name");
  ASSERT_TRUE(f->isFocused());
  EXPECT_EQ(ui().selected(), &f->gameObject());
  // Cyrillic counts by characters: 13 fit, the rest are dropped.
  input().TypeText("Петушок Генерал");
  ctx.Step(0.02f);
  // Seven letters, a space and five more letters make 13. In UTF-8 that is 25 bytes, so a limit
  // counted in bytes would have cut the name much earlier.
  EXPECT_EQ(f->text, "Петушок Генер");
  EXPECT_FALSE(f->placeholder->enabled());
  EXPECT_EQ(f->textComponent->text, f->text);
  input().TypeText("\b\bал!");
  ctx.Step(0.02f);
  EXPECT_EQ(f->text, "Петушок Генал") << "two deleted, two fit again, the third is over the limit";
  input().TapKey(Key::LeftArrow);
  input().TapKey(Key::Home);
  ctx.Step(0.02f);
  EXPECT_EQ(f->caretPosition(), 0u);
  // A newline submits instead of entering the text. The field loses focus and reports both submit
  // and end, with the whole text although the caret is at the start.
  input().TypeText("\n");
  ctx.Step(0.02f);
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(submits, std::vector<std::string>{"Петушок Генал"});
  EXPECT_EQ(ends, std::vector<std::string>{"Петушок Генал"});
  EXPECT_GT(changes, 0);

  // Escape restores what was there; pressing elsewhere just ends editing.
  ui::Tap(ctx, "Name");
  input().TypeText("\b\b\b");
  input().TapKey(Key::Escape);
  ctx.StepFrames(2);
  EXPECT_EQ(f->text, "Петушок Генал");
  ui::Tap(ctx, "Name");
  input().TypeText("!");
  ctx.Step(0.02f);
  ui::TapAt(ctx, {5, 5});
  EXPECT_FALSE(f->isFocused());
  // Enter, Escape and the press elsewhere each ended one edit, which makes three, but only Enter
  // submitted.
  EXPECT_EQ(ends.size(), 3u);
  EXPECT_EQ(submits.size(), 1u);

  // Setting text from code keeps to the limit, and a lower limit cuts.
  f->SetText("KoKoKo the Angry Rooster");
  EXPECT_EQ(f->text, "KoKoKo the An");
  // A lower limit cuts the text at once, without waiting for the next edit.
  f->SetCharacterLimit(6);
  EXPECT_EQ(f->text, "KoKoKo");
  f->contentType = ContentType::IntegerNumber;
  f->SetCharacterLimit(0);
  f->SetText("-12a3.5");
  // The filter drops single characters, here the letter and the point, and keeps the rest, so the
  // digits after the point join the number. A limit of 0 does not empty the field.
  EXPECT_EQ(f->text, "-1235");
}

TEST_F(Controls, InputFieldOnATouchScreenUsesTheScreenKeyboard) {
  // Touch support is switched on before the field is tapped, as it decides that the tap opens the
  // screen keyboard.
  input().SetTouchSupported(true);
  GameObject* canvas = Canvas();
  InputField* f = MakeField(canvas, 5);
  f->SetText("Hey");
  std::vector<std::string> submits, ends;
  f->onSubmit.Add([&](const std::string& s) { submits.push_back(s); });
  f->onEndEdit.Add([&](const std::string& s) { ends.push_back(s); });
  ScreenKeyboard& kb = ui().keyboard();
  ui::Tap(ctx, "Name");
  ASSERT_TRUE(kb.visible());
  EXPECT_EQ(kb.text(), "Hey");
  EXPECT_EQ(kb.placeholder(), "Enter name...");
  EXPECT_TRUE(f->usesScreenKeyboard());
  // The limit of 5 holds for the screen keyboard too: "Hey" leaves room for two of these five
  // letters.
  input().TypeText("there");
  ctx.Step(0.02f);
  EXPECT_EQ(kb.text(), "Heyth");
  EXPECT_EQ(f->text, "Heyth") << "the field follows the keyboard as it is typed";
  // While it is open the interface below takes no touches.
  Button* behind = MakeButton(canvas, "Behind", {0.5f, 0.9f}, {100, 60});
  ui::Tap(ctx, "Behind");
  EXPECT_EQ(behind->clickCount(), 0);
  EXPECT_TRUE(kb.visible());
  // Tapping its Done key submits.
  vec2 screen(1280, 720);
  // The Done key's place is worked out from the screen size, so the size passed in must match the
  // test screen.
  ui::TapAt(ctx, kb.doneKeyRect(screen).center());
  EXPECT_TRUE(kb.done());
  EXPECT_EQ(submits, std::vector<std::string>{"Heyth"});
  EXPECT_EQ(ends, std::vector<std::string>{"Heyth"});
  // Cancel brings the old text back.
  ui::Tap(ctx, "Name");
  kb.SetText("Nope");
  ctx.Step(0.02f);
  kb.Cancel();
  // The field takes the old text back in a step after Cancel, so it is read only after this one.
  ctx.Step(0.02f);
  EXPECT_EQ(f->text, "Heyth");
  // Only the two taps on the field opened the keyboard; the tap on the button while it was open
  // did not count.
  EXPECT_EQ(kb.openCount(), 2);
}

TEST_F(Controls, ScrollViewDragsContentWithinItsViewportAndTakesThePressFromButtons) {
  GameObject* canvas = Canvas();
  GameObject* view = Box(canvas, "Scroll", {0.5f, 0.5f}, {300, 200});
  view->AddComponent<Image>();
  view->AddComponent<RectMask>();
  ScrollRect* sr = view->AddComponent<ScrollRect>();
  sr->horizontal = false;
  sr->movementType = MovementType::Clamped;
  sr->inertia = false;
  GameObject* content = ui::CreateElement(ctx, "Content", view);
  RectTransform* crt = content->GetComponent<RectTransform>();
  // The content spans the view's width and hangs from its top edge. With the pivot on that edge
  // too, anchoredPosition.y is how far the list has been scrolled up, and the fitter's growth goes
  // downwards.
  crt->anchorMin = {0, 1};
  crt->anchorMax = {1, 1};
  crt->pivot = {0.5f, 1};
  crt->sizeDelta = {0, 0};
  auto* vl = content->AddComponent<VerticalLayoutGroup>();
  vl->childForceExpandHeight = false;
  content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  std::vector<Button*> rows;
  for (int i = 0; i < 10; ++i) {
    Button* b = MakeButton(content, "Row" + std::to_string(i), {0, 0}, {1, 1});
    b->gameObject().AddComponent<LayoutElement>()->preferredHeight = 50;
    rows.push_back(b);
  }
  sr->content = crt;
  ctx.StepFrames(2);
  EXPECT_NEAR(sr->normalizedPosition().y, 1.0f, 1e-4f) << "starts at the top";
  // The view spans y 260..460; row 4 (from 0) is hidden below the mask.
  vec2 row4 = ui::ScreenCenter(ctx, &rows[4]->gameObject());
  // Rows are 50 high from y 460 down, so row 4 spans 210 to 260 and its centre is at 235, just
  // under the view.
  EXPECT_LT(row4.y, 260);
  EXPECT_EQ(ui().Raycast(row4), nullptr) << "masked rows take no touches";

  // Drag up by 100 from row 1: the list moves, row 1 is not clicked.
  vec2 row1 = ui::ScreenCenter(ctx, &rows[1]->gameObject());
  ui::Drag(ctx, row1, row1 + vec2(0, 100), 5);
  ctx.Step(0.02f);
  EXPECT_NEAR(crt->anchoredPosition.y, 100, 0.5f);
  // The press began on row 1, but once it turned into a drag the scroll view took it over, so the
  // button must not count a click.
  EXPECT_EQ(rows[1]->clickCount(), 0);
  EXPECT_NEAR(ui::ScreenCenter(ctx, &rows[1]->gameObject()).y, row1.y + 100, 0.5f);
  // A drag far past the end stops at the last row.
  ui::Drag(ctx, {640, 300}, {640, 1300}, 5);
  ctx.Step(0.02f);
  // Ten rows of 50 make 500, and the view shows 200, so the list can move by 300 at most.
  EXPECT_NEAR(crt->anchoredPosition.y, 300, 0.5f);
  EXPECT_NEAR(sr->normalizedPosition().y, 0.0f, 1e-4f);
  sr->SetNormalizedPosition({0, 0.5f});
  // The normalized position is 1 at the top and 0 at the end, so 0.5 is half of the 300. Row 5
  // then has its centre at y 335, inside the view, where the tap below can reach it.
  EXPECT_NEAR(crt->anchoredPosition.y, 150, 0.5f);
  // A plain tap on a visible row still clicks it.
  ui::Tap(ctx, "Row5");
  EXPECT_EQ(rows[5]->clickCount(), 1);
}
