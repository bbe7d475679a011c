/*
 * Sends scripted touches and mouse input through the interface and checks which element reacts.
 * Input set on input() takes effect when the context steps, so the tests step between a press, a
 * move and a release to give each its own frame; ui::TapAt does a whole tap in one call. Results
 * are read from click counters, from a log string or from the button's own state. Overlapping
 * elements are used to show who wins a touch.
 */
#include "platform/ui/canvas_group.h"
#include "platform/ui/pointer_events.h"
#include "ui_fixture.h"

using namespace roost;
using namespace roost::test;

namespace {

// A game component that listens to pointer callbacks as mix-ins.
class PressRecorder : public Component,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerEnterHandler,
                      public IPointerExitHandler {
  ROOST_COMPONENT(PressRecorder)
 public:
  // Each callback appends one word and a space, so comparing the whole string checks order and
  // number of calls together. Only the down event records its pointer id.
  std::string log;
  void OnPointerDown(PointerEventData& e) override { log += "down" + std::to_string(e.pointerId) + " "; }
  void OnPointerUp(PointerEventData&) override { log += "up "; }
  void OnPointerEnter(PointerEventData&) override { log += "enter "; }
  void OnPointerExit(PointerEventData&) override { log += "exit "; }
};
ROOST_COMPONENT_IMPL(PressRecorder)

}  // namespace

class PointerEvents : public UiTest {};

TEST_F(PointerEvents, ScriptedTouchClicksAButtonOnceAndACoveredOneNotAtAll) {
  GameObject* canvas = Canvas({3000, 1440}, 1.0f);
  Button* open = MakeButton(canvas, "Open", {0.25f, 0.5f}, {300, 150});
  Button* covered = MakeButton(canvas, "Covered", {0.75f, 0.5f}, {300, 150});
  // Added after the covered button at the same anchor, so it lies on top. Its alpha of 0 makes it
  // invisible but does not stop it from taking touches.
  Box(canvas, "Cover", {0.75f, 0.5f}, {400, 400})->AddComponent<Image>()->color = Color(0, 0, 0, 0);
  int opens = 0, coveredClicks = 0;
  open->onClick.Add([&] { ++opens; });
  covered->onClick.Add([&] { ++coveredClicks; });

  // Two aspect ratios show that touch positions follow the canvas scale: the open button's pivot
  // is at x 585 on the first screen and 320 on the second.
  for (vec2 screen : {vec2(2340, 1080), vec2(1280, 720)}) {
    SetScreen(int(screen.x), int(screen.y));
    opens = coveredClicks = 0;
    vec2 at = ui::ScreenCenter(ctx, &open->gameObject());
    EXPECT_NEAR(open->gameObject().GetComponent<RectTransform>()->screenPivot().x, screen.x * 0.25f, 0.01f);
    ui::TapAt(ctx, at);
    // The extra frames would reveal a click that is repeated after the release.
    ctx.StepFrames(3);
    EXPECT_EQ(opens, 1) << screen.x;
    ui::TapAt(ctx, ui::ScreenCenter(ctx, &covered->gameObject()));
    EXPECT_EQ(coveredClicks, 0) << "the invisible cover on top takes the touch";
  }
  // Releasing somewhere else is no click; neither is a disabled button.
  opens = 0;
  input().BeginTouch(2, ui::ScreenCenter(ctx, &open->gameObject()));
  ctx.Step(0.02f);
  // The finger leaves the button while down, so the release happens at a point outside it.
  input().MoveTouch(2, {5, 5});
  ctx.Step(0.02f);
  input().EndTouch(2);
  ctx.Step(0.02f);
  open->interactable = false;
  ui::TapAt(ctx, ui::ScreenCenter(ctx, &open->gameObject()));
  EXPECT_EQ(opens, 0);
  EXPECT_FALSE(ui::Press(ctx, "Open"));
}

TEST_F(PointerEvents, CanvasOrderAndGroupsDecideWhoGetsTheTouch) {
  GameObject* back = Canvas({}, 0, 0);
  GameObject* front = Canvas({}, 0, 5);
  Button* under = MakeButton(back, "Under", {0.5f, 0.5f}, {200, 200});
  Button* over = MakeButton(front, "Over", {0.5f, 0.5f}, {200, 200});
  int u = 0, o = 0;
  under->onClick.Add([&] { ++u; });
  over->onClick.Add([&] { ++o; });
  vec2 centre(640, 360);

  struct Step {
    const char* what;
    std::function<void()> change;
    int under, over;
  };
  auto* group = front->AddComponent<CanvasGroup>();
  // The rows run in order and share the same group and canvases, so each starts from what the row
  // before left behind. Row three has to turn blocking on again and row four input, or their
  // expected counts would not hold.
  const Step steps[] = {
      {"higher sort order on top", [] {}, 0, 1},
      {"a group that lets touches through", [&] { group->blocksRaycasts = false; }, 1, 0},
      {"a group that blocks but refuses input",
       [&] {
         group->blocksRaycasts = true;
         group->interactable = false;
       },
       0, 0},
      {"order swapped",
       [&] {
         group->interactable = true;
         // Written as roost::Canvas because plain Canvas is the helper function called above. 9
         // beats the front canvas's 5.
         back->GetComponent<roost::Canvas>()->sortingOrder = 9;
       },
       1, 0},
  };
  for (const Step& s : steps) {
    s.change();
    u = o = 0;
    ui::TapAt(ctx, centre);
    EXPECT_EQ(u, s.under) << s.what;
    EXPECT_EQ(o, s.over) << s.what;
  }
}

TEST_F(PointerEvents, MixInHandlersGetDownUpEnterExitFromTouchesAndTheMouse) {
  GameObject* canvas = Canvas();
  GameObject* area = Box(canvas, "LookArea", {0.75f, 0.5f}, {400, 400});
  area->AddComponent<Image>();
  // The handler sits on the parent: events climb from the graphic hit.
  GameObject* child = Box(area, "Icon", {0.5f, 0.5f}, {50, 50});
  child->AddComponent<Image>();
  auto* rec = area->AddComponent<PressRecorder>();
  vec2 at = ui::ScreenCenter(ctx, child);

  // A finger has no hover, so one tap brings the enter before the down and the exit after the up.
  ui::TapAt(ctx, at, 4);
  EXPECT_EQ(rec->log, "enter down4 up exit ");

  rec->log.clear();
  // The mouse hovers, so it has to be moved on and off the area to produce enter and exit. Its
  // presses carry pointer id -1.
  input().MoveMouse(at);
  ctx.Step(0.02f);
  input().PressMouse(0);
  ctx.Step(0.02f);
  input().ReleaseMouse(0);
  ctx.Step(0.02f);
  input().MoveMouse({1, 1});
  ctx.Step(0.02f);
  EXPECT_EQ(rec->log, "enter down-1 up exit ");
  EXPECT_EQ(input().touchCount(), 0) << "the mouse's stand-in finger has lifted too";
}

TEST_F(PointerEvents, SecondFingerWorksWhileTheFirstIsHeld) {
  GameObject* canvas = Canvas();
  Button* a = MakeButton(canvas, "A", {0.25f, 0.5f}, {100, 100});
  Button* b = MakeButton(canvas, "B", {0.75f, 0.5f}, {100, 100});
  input().BeginTouch(1, ui::ScreenCenter(ctx, &a->gameObject()));
  ctx.Step(0.02f);
  // A full tap by finger 2 while finger 1 is still down: B clicks, and A stays pressed until its
  // own finger lifts.
  ui::TapAt(ctx, ui::ScreenCenter(ctx, &b->gameObject()), 2);
  EXPECT_EQ(b->clickCount(), 1);
  EXPECT_EQ(a->clickCount(), 0);
  EXPECT_EQ(a->state(), SelectionState::Pressed);
  input().EndTouch(1);
  ctx.Step(0.02f);
  EXPECT_EQ(a->clickCount(), 1);
}
