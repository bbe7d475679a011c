// The frame lays the interface out only when something it reads changed, and
// then once: a change between frames, or one made during a frame, shows in
// the rects, the drawn elements and the hit tests of that very frame.

#include <functional>
#include <string>

#include "platform/ui/canvas_group.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/vertical_layout_group.h"
#include "ui_fixture.h"

using namespace roost;
using namespace roost::test;

namespace {

// Widens its element by one unit in every Update.
class Grower : public Component {
  ROOST_COMPONENT(Grower)
 public:
  void Update() override { gameObject().GetComponent<RectTransform>()->sizeDelta.x += 1.0f; }
};
ROOST_COMPONENT_IMPL(Grower)

class LayoutChanges : public UiTest {
 protected:
  // A canvas at pixel scale: a list of two rows (a fixed one, a label sized to
  // its text) and a button at the centre.
  LayoutChanges() {
    canvas = Canvas();
    list = Box(canvas, "List", {0, 1}, {300, 400});
    list->GetComponent<RectTransform>()->pivot = vec2(0, 1);
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    v->childForceExpandHeight = false;
    v->childControlWidth = false;
    fixed = Box(list, "Fixed", {0.5f, 0.5f}, {100, 10});
    fixed->AddComponent<LayoutElement>()->preferredHeight = 50;
    label = Box(list, "Label", {0.5f, 0.5f}, {10, 10});
    label->AddComponent<Text>()->text = "hi";
    label->AddComponent<ContentSizeFitter>()->horizontalFit = FitMode::PreferredSize;
    button = MakeButton(canvas, "Button", {0.5f, 0.5f}, {100, 100});
    button->onClick.Add([this] { ++clicks; });
    ctx.StepFrames(2);
  }
  RectTransform* Rect(GameObject* g) { return g->GetComponent<RectTransform>(); }
  bool Drawn(GameObject* g) {
    for (const UiElement& e : ui().elements())
      if (e.graphic && &e.graphic->gameObject() == g) return true;
    return false;
  }

  GameObject *canvas, *list, *fixed, *label;
  Button* button;
  int clicks = 0;
};

TEST_F(LayoutChanges, NothingChangedNoLayoutAndEachKindOfChangeOneLayout) {
  const int64_t before = ui().layoutCount();
  ctx.StepFrames(5);
  EXPECT_EQ(ui().layoutCount(), before) << "an unchanged interface is not laid out again";

  struct Case {
    const char* name;
    std::function<void()> change;
    std::function<bool()> shows;
  } cases[] = {
      {"rect",
       [&] {
         Rect(&button->gameObject())->sizeDelta = {200, 80};
       },
       [&] {
         return Rect(&button->gameObject())->screenRect().max.x - Rect(&button->gameObject())->screenRect().min.x > 199;
       }},
      {"layout property", [&] { fixed->GetComponent<LayoutElement>()->preferredHeight = 120; },
       [&] { return Rect(fixed)->rectSize().y > 119; }},
      {"text under a fitter", [&] { label->GetComponent<Text>()->text = "a much longer label"; },
       [&] { return Rect(label)->rectSize().x > 60; }},
      {"active state", [&] { fixed->SetActive(false); }, [&] { return Rect(label)->screenRect().max.y > 719; }},
      {"component enabled", [&] { button->gameObject().GetComponent<Image>()->SetEnabled(false); },
       [&] { return !Drawn(&button->gameObject()); }},
      {"new element",
       [&] {
         Box(canvas, "New", {0, 0}, {10, 10})->AddComponent<Image>();
       },
       [&] { return Drawn(ctx.Find("New")); }},
      {"group alpha", [&] { canvas->AddComponent<CanvasGroup>()->alpha = 0.5f; },
       [&] { return !ui().elements().empty() && ui().elements().back().alpha == 0.5f; }},
      {"screen size", [&] { SetScreen(640, 360); },
       [&] { return Rect(&button->gameObject())->screenCenter().x == 320; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int64_t start = ui().layoutCount();
    c.change();
    ctx.Step(1.0f / 60);
    EXPECT_EQ(ui().layoutCount(), start + 1);
    EXPECT_TRUE(c.shows());
    ctx.Step(1.0f / 60);
    EXPECT_EQ(ui().layoutCount(), start + 1);
  }
}

TEST_F(LayoutChanges, AChangeDuringTheFrameShowsWhenTheFrameEnds) {
  fixed->AddComponent<Grower>();
  ctx.Step(1.0f / 60);  // starts
  for (int i = 0; i < 3; ++i) {
    const int64_t start = ui().layoutCount();
    const float width = Rect(fixed)->sizeDelta.x;
    ctx.Step(1.0f / 60);
    EXPECT_EQ(ui().layoutCount(), start + 1) << "laid out once, after the update";
    EXPECT_EQ(Rect(fixed)->rectSize().x, width + 1.0f);
  }
}

TEST_F(LayoutChanges, APressHitTestsWhereTheButtonIsNow) {
  // Moved between frames: the press in the next frame finds it at its new place.
  Rect(&button->gameObject())->anchoredPosition = {300, 0};
  input().BeginTouch(1, {940, 360});
  ctx.Step(1.0f / 60);
  input().EndTouch(1);
  ctx.Step(1.0f / 60);
  EXPECT_EQ(clicks, 1);
  input().BeginTouch(1, {640, 360});
  ctx.Step(1.0f / 60);
  input().EndTouch(1);
  ctx.Step(1.0f / 60);
  EXPECT_EQ(clicks, 1) << "nothing is left where it was";
}

}  // namespace
