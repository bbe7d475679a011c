/*
 * Checks drawing by counting and reading the vertices ImGui would be given, then checks that a
 * scene written as JSON yields a button that works. The first test changes a panel step by step
 * and calls ctx.Step before each look at the draw data, since that data belongs to the last frame
 * drawn. Vertex counts stand in for pixels here, so a change in how shapes are split into
 * triangles shows up as a failure.
 */
#include <imgui.h>

#include "platform/engine/scene_manager.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_types.h"
#include "ui_fixture.h"

using namespace roost;
using namespace roost::test;

namespace {

// Sums over the command lists; a null pointer ends the loop at once and counts as 0 vertices.
int Vertices(ImDrawData* d) {
  int n = 0;
  for (int i = 0; d && i < d->CmdListsCount; ++i) n += d->CmdLists[i]->VtxBuffer.Size;
  return n;
}

// A component content wires a button to by name.
class Counter : public Component {
  ROOST_COMPONENT(Counter)
 public:
  int hits = 0;
  void Hit() { ++hits; }
  // The string is the key that the scene's onClick entry uses, so it has to match the JSON below.
  static void Describe(TypeBuilder<Counter>& t) { t.Method("Hit", &Counter::Hit); }
};
ROOST_COMPONENT_IMPL(Counter)

}  // namespace

class Drawing : public UiTest {};

TEST_F(Drawing, HeadlessDrawDataHasOurShapesAndHonoursFades) {
  GameObject* canvas = Canvas();
  GameObject* panel = Box(canvas, "Panel", {0.5f, 0.5f}, {200, 100});
  panel->AddComponent<Image>()->color = Color(1, 0, 0, 1);
  Text* label = Box(panel, "Label", {0.5f, 0.5f}, {200, 100})->AddComponent<Text>();
  label->text = "Привет";
  ui().SetDrawing(true);
  ctx.Step(0.02f);
  ImDrawData* d = ui().drawData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->DisplaySize.x, 1280);
  // One quad for the panel and four vertices a glyph.
  EXPECT_EQ(Vertices(d), 4 + 6 * 4);
  // The panel spans y 310 to 410 with y up, so this first vertex lies on its lower edge, at 410
  // with y down.
  const ImDrawVert& v = d->CmdLists[0]->VtxBuffer[0];
  EXPECT_EQ(v.col, IM_COL32(255, 0, 0, 255));
  EXPECT_FLOAT_EQ(v.pos.y, 720 - 310) << "our y-up screen becomes ImGui's y-down";

  panel->GetComponent<Image>()->imageType = ImageType::Filled;
  panel->GetComponent<Image>()->fillAmount = 0.5f;
  ctx.Step(0.02f);
  EXPECT_GT(Vertices(ui().drawData()), 4 + 24) << "a radial fill is a fan";

  // The group sits on the panel but fades the child label too, hence 0 vertices and not the
  // label's 24.
  panel->AddComponent<CanvasGroup>()->alpha = 0;
  ctx.Step(0.02f);
  EXPECT_EQ(Vertices(ui().drawData()), 0);
}

TEST_F(Drawing, ContentBuildsAnInterfaceThatCallsNamedMethods) {
  // Registration comes before the load, which refers to these types by name.
  RegisterUiTypes();
  Types().Add<Counter>();
  nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
    {"name": "Game", "components": [{"type": "Counter"}]},
    {"name": "UI", "components": [
        {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 2},
        {"type": "CanvasScaler", "uiScaleMode": 1, "referenceResolution": [3000, 1440], "matchWidthOrHeight": 1}],
     "children": [
       {"name": "Jump", "components": [
          {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
           "sizeDelta": [300, 300], "anchoredPosition": [-50, 50]},
          {"type": "Image", "color": "#FFFFFF80", "sprite": "jump_icon"},
          {"type": "Button", "onClick": [{"target": "Game", "method": "Hit"}, "Missing"]}],
        "children": [{"name": "Label", "components": [
          {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "<b>Jump</b>", "fontSize": 60, "alignment": 4}]}]}]}]})");
  ASSERT_TRUE(ctx.scenes().LoadSceneFromJson("Menu", scene)) << ctx.scenes().lastError();
  EXPECT_EQ(ui::TextOf(ctx, "Jump"), "<b>Jump</b>");
  // 300 units at scale 0.5 from the lower-right corner, 25 px in.
  ExpectRect(RectOf(ui::Find(ctx, "Jump")), {1280 - 175, 25}, {1280 - 25, 175}, "jump button");
  // One tap runs the whole onClick list: Hit counts once, and the unresolved "Missing" entry is
  // only logged.
  ui::Tap(ctx, "UI/Jump");
  Counter* counter = ui::Find(ctx, "Game")->GetComponent<Counter>();
  EXPECT_EQ(counter->hits, 1);
  EXPECT_TRUE(ctx.log().Contains("no method 'Missing'"));
  EXPECT_TRUE(ui::Press(ctx, "Jump"));
  EXPECT_EQ(counter->hits, 2);
}
