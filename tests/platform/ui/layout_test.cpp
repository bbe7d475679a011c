/*
 * Compares computed canvas scales and element rectangles with values worked out by hand.
 * Rectangles are in screen pixels with y up from the lower-left corner, so the top of a 720 high
 * screen is y = 720. The scaler is tested alone; the other tests build elements under a canvas,
 * change properties or the screen size, and read the rectangles again without stepping a frame.
 * Layout group tests check the arithmetic of padding, spacing and leftover room.
 */
#include "platform/engine/screen.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/content_size_fitter.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/vertical_layout_group.h"
#include "ui_fixture.h"

using namespace roost;
using namespace roost::test;

TEST(CanvasScaler, ScaleFactorForEachModeAndScreen) {
  // The weight matters only to MatchWidthOrHeight: 0 follows the width, 1 the height. At 2340 x
  // 1080 the height gives 1080 / 1440 = 0.75, where the width would give 0.78.
  struct Case {
    UiScaleMode mode;
    ScreenMatchMode match;
    float weight;
    int w, h;
    float expected;
  };
  // Reference 3000 x 1440, the game window's.
  const Case cases[] = {
      {UiScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.0f, 1500, 720, 0.5f},
      {UiScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 1.0f, 2340, 1080, 0.75f},
      // Twice as wide, as high: a 0.5 match is the geometric mean.
      {UiScaleMode::ScaleWithScreenSize, ScreenMatchMode::MatchWidthOrHeight, 0.5f, 6000, 1440, std::sqrt(2.0f)},
      {UiScaleMode::ScaleWithScreenSize, ScreenMatchMode::Expand, 0.0f, 1280, 720, 1280.0f / 3000.0f},
      {UiScaleMode::ScaleWithScreenSize, ScreenMatchMode::Shrink, 0.0f, 1280, 720, 0.5f},
      {UiScaleMode::ConstantPixelSize, ScreenMatchMode::MatchWidthOrHeight, 0.0f, 1280, 720, 2.0f},
      {UiScaleMode::ConstantPhysicalSize, ScreenMatchMode::MatchWidthOrHeight, 0.0f, 1280, 720, 4.0f},
  };
  // A new scaler for each row keeps settings from leaking between modes. At 1280 x 720 the two
  // ratios are 0.427 and 0.5; Expand takes the smaller and Shrink the larger.
  for (const Case& c : cases) {
    CanvasScaler s;
    s.uiScaleMode = c.mode;
    s.screenMatchMode = c.match;
    s.matchWidthOrHeight = c.weight;
    s.referenceResolution = {3000, 1440};
    // Set for every row, but the screen-size modes ignore it: 1500 / 3000 stays 0.5 and is not
    // doubled.
    s.scaleFactor = 2.0f;
    Screen screen{c.w, c.h, 384.0f, false};
    EXPECT_NEAR(s.ComputeScale(screen), c.expected, 1e-4f) << c.w << "x" << c.h << " mode " << int(c.mode);
  }
}

class AnchorLayout : public UiTest {};

// Anchors, pivots, sizes and positions on a phone and a desktop screen, with
// the canvas scaled from 3000 x 1440 matching height (scale 0.75 and 0.5).
TEST_F(AnchorLayout, RectsAtPhoneAndDesktopSizes) {
  struct Case {
    const char* what;
    // Size and position are in canvas units, while the expected corners below are in pixels. Where
    // the anchors differ on an axis, size is added to the anchored span, so a negative value makes
    // margins.
    vec2 anchorMin, anchorMax, pivot, size, pos;
    vec2 phoneMin, phoneMax;      // 2340 x 1080
    vec2 desktopMin, desktopMax;  // 1440 x 720
  };
  // The centred box on the phone is 400 x 200 units at 0.75, or 300 x 150 px, around (1170, 540):
  // x 1020 to 1320, y 465 to 615. The top bar is 2340 px wide less 40 * 0.75 = 30, split evenly by
  // its middle pivot: x 15 to 2325.
  const Case cases[] = {
      {"stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {2340, 1080}, {0, 0}, {1440, 720}},
      {"centred box",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {400, 200},
       {0, 0},
       {1020, 465},
       {1320, 615},
       {620, 310},
       {820, 410}},
      {"lower-left button",
       {0, 0},
       {0, 0},
       {0, 0},
       {300, 300},
       {100, 50},
       {75, 37.5f},
       {300, 262.5f},
       {50, 25},
       {200, 175}},
      {"upper-right corner, pivot at its corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {200, 100},
       {-20, -20},
       {2175, 990},
       {2325, 1065},
       {1330, 660},
       {1430, 710}},
      {"top bar with margins",
       {0, 1},
       {1, 1},
       {0.5f, 1},
       {-40, 120},
       {0, 0},
       {15, 990},
       {2325, 1080},
       {10, 660},
       {1430, 720}},
  };
  GameObject* canvas = Canvas({3000, 1440}, 1.0f);
  std::vector<GameObject*> boxes;
  for (const Case& c : cases) {
    GameObject* g = ui::CreateElement(ctx, c.what, canvas);
    RectTransform* rt = g->GetComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.size;
    rt->anchoredPosition = c.pos;
    boxes.push_back(g);
  }
  SetScreen(2340, 1080);
  for (size_t i = 0; i < boxes.size(); ++i)
    ExpectRect(RectOf(boxes[i]), cases[i].phoneMin, cases[i].phoneMax, cases[i].what);
  EXPECT_FLOAT_EQ(canvas->GetComponent<roost::Canvas>()->scaleFactor(), 0.75f);
  // The same elements are measured again, which shows that a new screen size reaches existing
  // ones. Matching the width would give 0.48 here, not 0.5.
  SetScreen(1440, 720);
  for (size_t i = 0; i < boxes.size(); ++i)
    ExpectRect(RectOf(boxes[i]), cases[i].desktopMin, cases[i].desktopMax, cases[i].what);
  EXPECT_FLOAT_EQ(canvas->GetComponent<roost::Canvas>()->scaleFactor(), 0.5f);
}

TEST_F(AnchorLayout, NestedElementsScaleAndRotateWithTheirParents) {
  GameObject* canvas = Canvas();
  GameObject* panel = Box(canvas, "Panel", {0, 0}, {200, 100}, {100, 100});
  panel->GetComponent<RectTransform>()->pivot = vec2(0.0f);
  panel->GetComponent<RectTransform>()->anchoredPosition = vec2(100, 100);
  // The scale works from the pivot at (100, 100), so the panel's far corner lands at 100 + 200 * 2
  // = 500 and 100 + 100 * 2 = 300. The child's 10 units become 20 px.
  panel->transform().SetLocalScale(vec3(2, 2, 1));
  GameObject* child = Box(panel, "Child", {1, 1}, {10, 10});
  ExpectRect(RectOf(child), {480, 280}, {500, 300}, "child inside the scaled panel's corner");
  // A quarter turn takes an offset (x, y) from the pivot to (-y, x): the far corner at (400, 200)
  // goes to (-200, 400), which is (-100, 500) on screen.
  panel->transform().SetLocalEulerAngles(vec3(0, 0, 90));
  // Turned a quarter about its lower-left pivot: the far corner swings left.
  ExpectRect(RectOf(child), {-100, 480}, {-80, 500}, "after the turn", 0.05f);
  // Hidden elements keep no rectangle in the frame's list and take no touches.
  panel->SetActive(false);
  // The element list is rebuilt by a layout, so one is run before looking at it.
  ui().LayoutNow();
  EXPECT_TRUE(ui().elements().empty());
}

class LayoutGroups : public UiTest {};

TEST_F(LayoutGroups, VerticalStacksWithPaddingSpacingAndFlexibleRoom) {
  GameObject* canvas = Canvas();
  GameObject* list = Box(canvas, "List", {0, 1}, {300, 400});
  list->GetComponent<RectTransform>()->pivot = vec2(0, 1);
  auto* v = list->AddComponent<VerticalLayoutGroup>();
  v->paddingLeft = 10;
  v->paddingRight = 10;
  v->paddingTop = 20;
  v->spacing = 5;
  // With forced expansion off, the spare height goes only to the row that asks for it through
  // flexibleHeight.
  v->childForceExpandHeight = false;
  std::vector<GameObject*> rows;
  // -1 is this loop's mark for the flexible row; it is not passed to the layout element.
  for (float h : {50.0f, 70.0f, -1.0f}) {
    GameObject* r = Box(list, "Row", {0.5f, 0.5f}, {10, 10});
    auto* le = r->AddComponent<LayoutElement>();
    if (h > 0)
      le->preferredHeight = h;
    else
      le->flexibleHeight = 1;  // takes the rest
    rows.push_back(r);
  }
  // Top of the screen is y = 720; rows go down from 700.
  ExpectRect(RectOf(rows[0]), {10, 650}, {290, 700}, "first row");
  // The first row ends at 650; 5 of spacing and 70 of height give 645 down to 575. The last row
  // then has 570 down to the list's bottom at 320.
  ExpectRect(RectOf(rows[1]), {10, 575}, {290, 645}, "second row");
  ExpectRect(RectOf(rows[2]), {10, 320}, {290, 570}, "flexible row fills the rest");
  // An inactive row leaves no gap.
  rows[1]->SetActive(false);
  // The last row gains the hidden row's 70 and one spacing of 5, growing from 250 to 325.
  ExpectRect(RectOf(rows[2]), {10, 320}, {290, 645}, "after hiding the second");
}

TEST_F(LayoutGroups, HorizontalCentresFixedSizeChildren) {
  GameObject* canvas = Canvas();
  GameObject* bar = Box(canvas, "Bar", {0.5f, 0.5f}, {400, 100});
  auto* h = bar->AddComponent<HorizontalLayoutGroup>();
  // Without size control the group only places the children, so they keep the sizes given to Box.
  // With expansion off as well they stay packed together, and the alignment decides where the pack
  // goes.
  h->childControlWidth = h->childControlHeight = false;
  h->childForceExpandWidth = h->childForceExpandHeight = false;
  h->spacing = 20;
  h->childAlignment = TextAnchor::MiddleCenter;
  GameObject* a = Box(bar, "A", {0.5f, 0.5f}, {100, 40});
  GameObject* b = Box(bar, "B", {0.5f, 0.5f}, {60, 80});
  // 180 wide in a 400 bar from 440: starts 110 in, at 550.
  ExpectRect(RectOf(a), {550, 340}, {650, 380}, "A");
  // B starts at 550 + 100 + 20 = 670. Each child is centred on y = 360 by its own height.
  ExpectRect(RectOf(b), {670, 320}, {730, 400}, "B");
  h->reverseArrangement = true;
  ExpectRect(RectOf(b), {550, 320}, {610, 400}, "B first when reversed");
}

TEST_F(LayoutGroups, GridFillsRowsAndFitsColumnsToWidth) {
  GameObject* canvas = Canvas();
  GameObject* grid = Box(canvas, "Grid", {0, 0}, {330, 500});
  grid->GetComponent<RectTransform>()->pivot = vec2(0, 0);
  auto* g = grid->AddComponent<GridLayoutGroup>();
  // Cells take this size whatever their own, which is why they are created as 1 x 1 below. With
  // spacing, columns repeat every 110 px and rows every 60.
  g->cellSize = {100, 50};
  g->spacing = {10, 10};
  std::vector<GameObject*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(Box(grid, "Cell", {0.5f, 0.5f}, {1, 1}));
  // Three columns fit in 330 (3 x 100 + 2 x 10); rows from the top (y 500).
  ExpectRect(RectOf(cells[0]), {0, 450}, {100, 500}, "first");
  ExpectRect(RectOf(cells[2]), {220, 450}, {320, 500}, "third ends the row");
  ExpectRect(RectOf(cells[3]), {0, 390}, {100, 440}, "fourth starts the next");
  ExpectRect(RectOf(cells[6]), {0, 330}, {100, 380}, "seventh on the third row");
  g->constraint = GridConstraint::FixedColumnCount;
  g->constraintCount = 2;
  g->startCorner = GridCorner::UpperRight;
  // Two columns are 210 wide and stay at the grid's left edge; the first cell takes the right one,
  // x 110 to 210.
  ExpectRect(RectOf(cells[0]), {110, 450}, {210, 500}, "two columns from the right");
  // Axis 1 is the height: seven cells in two columns need four rows, or 230.
  EXPECT_FLOAT_EQ(g->LayoutPreferred(1, -1), 4 * 50 + 3 * 10);
}

TEST_F(LayoutGroups, FitterSizesContentToItsChildren) {
  GameObject* canvas = Canvas();
  GameObject* content = Box(canvas, "Content", {0, 1}, {200, 0});
  content->GetComponent<RectTransform>()->pivot = vec2(0, 1);
  auto* v = content->AddComponent<VerticalLayoutGroup>();
  v->spacing = 10;
  v->childForceExpandHeight = false;
  // The content starts with height 0, so the 190 measured below comes from the rows alone. The
  // pivot at the top keeps y = 720 in place and lets it grow downwards.
  content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 4; ++i) Box(content, "Row", {0, 0}, {1, 1})->AddComponent<LayoutElement>()->preferredHeight = 40;
  ScreenRect r = RectOf(content);
  EXPECT_FLOAT_EQ(r.size().y, 4 * 40 + 3 * 10);
  EXPECT_FLOAT_EQ(r.max.y, 720);
}
