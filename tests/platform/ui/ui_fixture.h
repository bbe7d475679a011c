/*
 * Gives each interface test its own context with a captured, unechoed log and a 1280 by 720
 * screen, plus builders that stack up from canvas to box to button. Elements are placed through
 * their RectTransform, and RectOf runs a layout before it reads a rectangle, so a test can change
 * a size and measure it without stepping a frame. ExpectRect then compares the corners within a
 * tolerance.
 */
#pragma once
// A headless context with a screen size and helpers to build interfaces.

#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/engine/type_registry.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_system.h"

namespace roost::test {

inline ContextOptions QuietOptions() {
  ContextOptions o;
  o.echoLog = false;
  return o;
}

class UiTest : public ::testing::Test {
 protected:
  UiTest() : ctx(QuietOptions()) {
    ctx.log().SetCapture(true);
    SetScreen(1280, 720);
  }
  void SetScreen(int w, int h) {
    ctx.screen().width = w;
    ctx.screen().height = h;
  }
  UiSystem& ui() { return ctx.Get<UiSystem>(); }
  Input& input() { return ctx.Get<Input>(); }

  // The counter goes up before it is used, so the canvases of one fixture are Canvas1, Canvas2 and
  // so on, and no two share a name.
  GameObject* Canvas(vec2 reference = vec2(0.0f), float match = 0.5f, int order = 0) {
    return ui::CreateCanvas(ctx, "Canvas" + std::to_string(++made_), reference, match, order);
  }
  // A fixed-size element at a point of its parent.
  GameObject* Box(GameObject* parent, std::string name, vec2 anchor, vec2 size, vec2 pos = vec2(0.0f)) {
    GameObject* g = ui::CreateElement(ctx, std::move(name), parent);
    g->GetComponent<RectTransform>()->Place(anchor, size, pos);
    return g;
  }
  Button* MakeButton(GameObject* parent, std::string name, vec2 anchor, vec2 size, vec2 pos = vec2(0.0f)) {
    GameObject* g = Box(parent, std::move(name), anchor, size, pos);
    g->AddComponent<Image>();
    return g->AddComponent<Button>();
  }
  ScreenRect RectOf(GameObject* g) {
    ui().LayoutNow();
    return g->GetComponent<RectTransform>()->screenRect();
  }

  Context ctx;
  int made_ = 0;
};

// The four checks are non-fatal, so a wrong rectangle reports each side that is off, labelled with
// what.
inline void ExpectRect(const ScreenRect& r, vec2 min, vec2 max, const std::string& what, float tol = 0.01f) {
  EXPECT_NEAR(r.min.x, min.x, tol) << what;
  EXPECT_NEAR(r.min.y, min.y, tol) << what;
  EXPECT_NEAR(r.max.x, max.x, tol) << what;
  EXPECT_NEAR(r.max.y, max.y, tol) << what;
}

}  // namespace roost::test
