// Texts standing in the world: where their glyphs land on screen for each
// anchor, that they face the camera, and when they are not drawn.

#include <cmath>
#include <functional>

#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/text_label_3d.h"
#include "platform/ui/ui_types.h"
#include "ui_fixture.h"

using namespace roost;
using namespace roost::test;

namespace {

// Adds a camera tagged as the main one and leaves its pose and field of view at their defaults.
// The expected pixel positions in the anchor test depend on those defaults.
class WorldText : public UiTest {
 protected:
  WorldText() {
    GameObject* c = ctx.CreateObject("Main Camera");
    c->tag = tag::MainCamera;
    cam = c->AddComponent<Camera>();
  }

  TextLabel3D* Label(std::string name, vec3 at, std::string text = "Player") {
    GameObject* g = ctx.CreateObject(std::move(name));
    g->transform().SetPosition(at);
    TextLabel3D* l = g->AddComponent<TextLabel3D>();
    l->text = std::move(text);
    // Half a world unit for the em square. The height checks in the anchor test multiply this same
    // 0.5 by the line height factor 1.17, so the two must change together.
    l->characterSize = 0.5f;
    return l;
  }

  // The label's vertices of the last frame, for the first camera.
  std::vector<SpriteVertex> Glyphs() {
    std::vector<SpriteVertex> out;
    const RenderFrame& f = RenderSystem::For(ctx).frame();
    if (f.cameras.empty()) return out;
    // Text batches are told from other sprites by their texture, compared by address with the font
    // atlas. Each batch names a range of the frame's shared vertex array, from first up to first +
    // count.
    const Bitmap* atlas = &ui().fonts().atlasBitmap();
    for (const SpriteBatch& b : f.cameras[0].sprites)
      if (b.texture == atlas)
        out.insert(out.end(), f.spriteVertices.begin() + b.first, f.spriteVertices.begin() + b.first + b.count);
    return out;
  }

  ScreenRect ScreenBounds(const std::vector<SpriteVertex>& v) {
    // Starts inverted so that the first vertex sets both corners. With no vertices the inverted
    // rectangle comes back as it is, so callers check that there are glyphs first.
    ScreenRect r{vec2(1e9f), vec2(-1e9f)};
    for (const SpriteVertex& p : v) {
      vec2 s(cam->WorldToScreenPoint(p.position));
      r.min = glm::min(r.min, s);
      r.max = glm::max(r.max, s);
    }
    return r;
  }

  Camera* cam = nullptr;
};

}  // namespace

TEST_F(WorldText, EachAnchorPutsTheBlockWhereTheCameraMapsThePosition) {
  struct Case {
    TextAnchor anchor;
    vec2 fraction;  // of the block from its bottom-left corner, on screen
  };
  const Case cases[] = {
      {TextAnchor::UpperLeft, {0.0f, 1.0f}},    {TextAnchor::UpperCenter, {0.5f, 1.0f}},
      {TextAnchor::UpperRight, {1.0f, 1.0f}},   {TextAnchor::MiddleLeft, {0.0f, 0.5f}},
      {TextAnchor::MiddleCenter, {0.5f, 0.5f}}, {TextAnchor::MiddleRight, {1.0f, 0.5f}},
      {TextAnchor::LowerLeft, {0.0f, 0.0f}},    {TextAnchor::LowerCenter, {0.5f, 0.0f}},
      {TextAnchor::LowerRight, {1.0f, 0.0f}},
  };
  const vec3 at(1.0f, 0.5f, 10.0f);
  TextLabel3D* label = Label("Plate", at);
  // Pixels per world unit at the label's depth (60 degrees of view over 720).
  const float ppu = 720.0f / (2.0f * std::tan(glm::radians(30.0f)) * at.z);
  // At depth 10 the view is 2 * tan(30) * 10 = 11.55 units high, so a unit covers 720 / 11.55 =
  // 62.35 pixels. The position (1, 0.5) then maps to about (702.4, 391.2), counted from the screen
  // centre (640, 360) with y upwards.
  const vec2 anchorPoint(cam->WorldToScreenPoint(at));
  EXPECT_NEAR(anchorPoint.x, 640.0f + at.x * ppu, 0.01f);
  EXPECT_NEAR(anchorPoint.y, 360.0f + at.y * ppu, 0.01f);

  for (const Case& c : cases) {
    label->anchor = c.anchor;
    // The same label is used for each anchor, and the frame's vertices are only rebuilt by a step,
    // so the step has to come between the change and Glyphs.
    ctx.Step(1.0f / 60);
    std::vector<SpriteVertex> v = Glyphs();
    ASSERT_FALSE(v.empty()) << int(c.anchor);
    const vec2 block = label->worldSize() * ppu;
    // UpperRight has the fraction (1, 1), so its block starts a full width left of the anchor
    // point and a full height below it. MiddleCenter takes off half of each.
    const vec2 blockMin = anchorPoint - c.fraction * block;
    ScreenRect ink = ScreenBounds(v);
    // The glyphs' ink lies in the block and fills most of its width.
    const float tol = 2.0f;
    EXPECT_GE(ink.min.x, blockMin.x - tol) << int(c.anchor);
    EXPECT_GE(ink.min.y, blockMin.y - tol) << int(c.anchor);
    EXPECT_LE(ink.max.x, blockMin.x + block.x + tol) << int(c.anchor);
    EXPECT_LE(ink.max.y, blockMin.y + block.y + tol) << int(c.anchor);
    // Lying inside the block is not enough, since a collapsed or tiny text would pass that too.
    // The height bound is looser because letters leave part of the line height empty.
    EXPECT_GT(ink.max.x - ink.min.x, 0.85f * block.x) << int(c.anchor);
    EXPECT_GT(ink.max.y - ink.min.y, 0.5f * block.y) << int(c.anchor);
  }
  // The em square is characterSize tall: "Player" is about a line high.
  EXPECT_NEAR(label->worldSize().y, 0.5f * 1.17f, 0.1f);
  label->transform().SetLocalScale(vec3(2.0f));
  // Doubling the scale doubles the size to 2 * 0.5 * 1.17 = 1.17 units. There is no step in
  // between, so worldSize has to follow the transform at once.
  EXPECT_NEAR(label->worldSize().y, 2 * 0.5f * 1.17f, 0.2f);
}

TEST_F(WorldText, GlyphsFaceTheCameraUprightOrLieInTheObjectsPlane) {
  // The camera is moved, pitched and turned so that glyphs aligned to the world axes cannot pass
  // for glyphs facing it.
  cam->transform().SetPosition({3, 4, -2});
  cam->transform().SetEulerAngles({25, -35, 0});
  const vec3 at = cam->transform().position() + cam->transform().forward() * 8.0f + vec3(0.3f, 0, 0);
  TextLabel3D* label = Label("Plate", at, "AB");
  label->anchor = TextAnchor::MiddleCenter;
  ctx.Step(1.0f / 60);
  std::vector<SpriteVertex> v = Glyphs();
  // Fatal, because the checks below index the vertices up to v[6].
  ASSERT_EQ(v.size(), 12u) << "two glyphs, two triangles each";
  // Corners at one common view depth mean that the quads are parallel to the image plane; a tilted
  // quad would have some corners nearer than others. The depth is measured, not taken as 8,
  // because the sideways shift along world x changes it.
  const float depth = cam->WorldToViewportPoint(at).z;
  for (const SpriteVertex& p : v) EXPECT_NEAR(cam->WorldToViewportPoint(p.position).z, depth, 1e-3f);
  // Quads run top-left, top-right, bottom-right: readable, not mirrored or
  // upside down; and "A" comes before "B".
  vec3 tl = cam->WorldToScreenPoint(v[0].position), tr = cam->WorldToScreenPoint(v[1].position),
       br = cam->WorldToScreenPoint(v[2].position);
  EXPECT_GT(tr.x, tl.x + 1.0f);
  EXPECT_GT(tr.y, br.y + 1.0f);
  // A glyph takes six vertices, so v[0] is the top-left corner of "A" and v[6] that of "B".
  EXPECT_LT(cam->WorldToScreenPoint(v[0].position).x, cam->WorldToScreenPoint(v[6].position).x);

  // Not facing the camera: the glyphs lie in the object's own x-y plane.
  label->faceCamera = false;
  label->transform().SetEulerAngles({0, 90, 0});
  ctx.Step(1.0f / 60);
  v = Glyphs();
  ASSERT_EQ(v.size(), 12u);
  // In the object's own space its x-y plane is z = 0. A yaw of 90 degrees turns that plane away
  // from the camera's image plane, so glyphs that still faced the camera would fail here.
  for (const SpriteVertex& p : v) EXPECT_NEAR(label->transform().InverseTransformPoint(p.position).z, 0.0f, 1e-4f);
}

TEST_F(WorldText, NotDrawnBehindTheCameraOnAHiddenLayerDisabledOrEmpty) {
  TextLabel3D* label = Label("Plate", {0, 0, 6});
  // One way to change the label and the way back. Each undo restores the visible state, so a row
  // tests its own cause alone.
  struct Case {
    const char* what;
    std::function<void()> set, undo;
    bool drawn;
  };
  const int hidden = 9;
  // The first row changes nothing and proves that the label is seen at all; without it the other
  // rows could pass for an unrelated reason. The markup row has text that is not empty but leaves
  // no glyph to draw.
  const Case cases[] = {
      {"visible", [] {}, [] {}, true},
      {"behind",
       [&] {
         label->transform().SetPosition({0, 0, -6});
       },
       [&] {
         label->transform().SetPosition({0, 0, 6});
       },
       false},
      {"culled layer",
       [&] {
         label->gameObject().SetLayer(hidden);
         // Clears bit 9 alone, so the other layers are still drawn. The undo writes -1, which has
         // every bit set.
         cam->cullingMask = ~(1 << hidden);
       },
       [&] {
         label->gameObject().SetLayer(0);
         cam->cullingMask = -1;
       },
       false},
      {"disabled", [&] { label->SetEnabled(false); }, [&] { label->SetEnabled(true); }, false},
      {"object hidden", [&] { label->gameObject().SetActive(false); }, [&] { label->gameObject().SetActive(true); },
       false},
      {"empty", [&] { label->text.clear(); }, [&] { label->text = "Player"; }, false},
      {"only markup", [&] { label->text = "<b></b>"; }, [&] { label->text = "Player"; }, false},
      {"transparent", [&] { label->color.w = 0; }, [&] { label->color.w = 1; }, false},
  };
  for (const Case& c : cases) {
    c.set();
    ctx.Step(1.0f / 60);
    // Non-fatal, so that undo still runs after a failed row and the next one starts from a visible
    // label.
    EXPECT_EQ(!Glyphs().empty(), c.drawn) << c.what;
    c.undo();
  }
}

TEST_F(WorldText, HeadlessTheTextIsReadableAndItsColourTagsColourGlyphs) {
  TextLabel3D* label = Label("Plate", {0, 0, 5}, "<color=#FF0000>Red</color> Team");
  label->color = Color(1, 1, 1, 0.5f);
  // TextOf finds the label by its object's name and returns the raw string with its tags, before a
  // frame has been stepped. plainText gives the same string without them.
  EXPECT_EQ(ui::TextOf(ctx, "Plate"), "<color=#FF0000>Red</color> Team");
  EXPECT_EQ(label->plainText(), "Red Team");
  ctx.Step(1.0f / 60);
  std::vector<SpriteVertex> v = Glyphs();
  ASSERT_EQ(v.size(), 7u * 6) << "seven visible glyphs; the space has none";
  // The tag replaces the red, green and blue of the label's colour but keeps its alpha, so #FF0000
  // on a half transparent label gives (1, 0, 0, 0.5). The first 18 vertices are the three letters
  // of "Red".
  for (int i = 0; i < 3 * 6; ++i) EXPECT_EQ(v[i].color, Color(1, 0, 0, 0.5f)) << i;
  for (size_t i = 3 * 6; i < v.size(); ++i) EXPECT_EQ(v[i].color, Color(1, 1, 1, 0.5f)) << i;

  // Content names the type and its fields.
  RegisterUiTypes();
  EXPECT_NE(ctx.CreateObject("FromData")->AddComponentByTypeName("TextLabel3D"), nullptr);
}
