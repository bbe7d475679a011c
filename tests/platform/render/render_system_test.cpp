/*
 * Fills small scenes, steps them and inspects the frame that the render system built: which items
 * each camera draws, which lights and ambient values they carry, and how static boxes are merged.
 * The Scene helper owns the context and main camera. A change to an object shows up after the next
 * step, so the tests edit, step and then read. The later tests follow static batches, which
 * replace separate items by merged chunk meshes, and check that edits rebuild few chunks and that
 * covered faces come and go correctly.
 */
#include "platform/render/render_system.h"

#include <functional>

#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_types.h"
#include "platform/render/renderer.h"

using namespace roost;

namespace {

// A fresh context with a tagged main camera at the origin, looking along +z. Boxes get their mesh
// from the renderer's default, a cube of 12 triangles.
struct Scene {
  Context ctx;
  Camera* cam = nullptr;
  Scene() {
    GameObject* c = ctx.CreateObject("Main Camera");
    c->tag = tag::MainCamera;
    cam = c->AddComponent<Camera>();
  }
  MeshRenderer* Box(const char* name, vec3 pos, int layer = layer::Default) {
    GameObject* g = ctx.CreateObject(name);
    g->SetLayer(layer);
    g->transform().SetPosition(pos);
    return g->AddComponent<MeshRenderer>();
  }
  // Names of the objects the camera at index `view` drew last frame.
  std::vector<std::string> Drawn(size_t view = 0) {
    // The step builds the frame, so a call sees the edits made before it and also moves time on by
    // one frame.
    ctx.Step(1.0f / 60);
    std::vector<std::string> out;
    const RenderFrame& f = RenderSystem::For(ctx).frame();
    // Asking for a camera that is not in the frame gives an empty list.
    if (view >= f.cameras.size()) return out;
    for (uint32_t i : f.cameras[view].items) {
      // Draw items carry no name, so an object is recognised by its mesh and by the translation in
      // the fourth column of the model matrix. Boxes sharing a mesh must therefore stand in
      // different places, or one item would yield several names. Merged chunks have a mesh of
      // their own and are not listed.
      for (GameObject* g : ctx.allObjects())
        if (auto* mr = g->GetComponent<MeshRenderer>();
            mr && mr->ResolvedMesh() == f.items[i].mesh &&
            glm::distance(vec3(f.items[i].model[3]), g->transform().position()) < 1e-4f)
          out.push_back(g->name);
    }
    return out;
  }
};

using Names = std::vector<std::string>;

}  // namespace

TEST(RenderSystem, CamerasDrawWhatTheirMaskAndViewAllow) {
  Scene s;
  s.Box("ahead", {0, 0, 10});
  s.Box("behind", {0, 0, -10});
  s.Box("farAway", {0, 0, 2000});
  s.Box("offToTheSide", {100, 0, 10});
  s.Box("onUiLayer", {1, 0, 10}, layer::UI);
  MeshRenderer* hidden = s.Box("hidden", {-1, 0, 10});
  hidden->SetVisible(false);
  EXPECT_EQ(s.Drawn(), (Names{"ahead", "onUiLayer"}));

  // Clears the single bit of the UI layer and leaves the other layers visible.
  s.cam->cullingMask = ~(1 << layer::UI);
  EXPECT_EQ(s.Drawn(), (Names{"ahead"}));
  hidden->SetVisible(true);
  EXPECT_EQ(s.Drawn(), (Names{"ahead", "hidden"}));
  hidden->gameObject().SetActive(false);
  EXPECT_EQ(s.Drawn(), (Names{"ahead"}));

  // Something just outside the view but big enough to reach into it is drawn.
  MeshRenderer* big = s.Box("big", {0, 0, -3});
  // The centre is behind the camera at z -3, but with a half size of 4 the box reaches z 1.
  big->transform().SetLocalScale(vec3(8));
  EXPECT_EQ(s.Drawn(), (Names{"ahead", "big"}));
}

TEST(RenderSystem, CamerasDrawInDepthOrderAndCountInStats) {
  Scene s;
  GameObject* overlay = s.ctx.CreateObject("overlay");
  Camera* top = overlay->AddComponent<Camera>();
  top->depth = 5;
  top->clearFlags = CameraClearFlags::DepthOnly;
  top->cullingMask = 1 << layer::UI;
  // Cameras are sorted by depth, so this one comes first in the frame and the overlay second.
  s.cam->depth = -1;
  s.cam->cullingMask = ~(1 << layer::UI);
  s.Box("world", {0, 0, 5});
  s.Box("hud", {0.5f, 0, 5}, layer::UI);
  EXPECT_EQ(s.Drawn(0), (Names{"world"}));
  EXPECT_EQ(s.Drawn(1), (Names{"hud"}));
  const RenderFrame& f = RenderSystem::For(s.ctx).frame();
  EXPECT_EQ(f.cameras[1].clear, CameraClearFlags::DepthOnly);
  // A reference to live counters. They describe the last frame, not a total, so two boxes stay two
  // after several steps.
  const RenderStats& st = RenderSystem::For(s.ctx).renderer().stats();
  EXPECT_EQ(st.cameras, 2);
  EXPECT_EQ(st.meshes, 2);
  // Two cubes of 12 triangles each.
  EXPECT_EQ(st.triangles, 24);

  RenderSystem::For(s.ctx).SetDrawEnabled(false);
  // Copied before the step, since st changes along with the renderer.
  int frames = st.frames;
  s.ctx.Step(1.0f / 60);
  EXPECT_EQ(st.frames, frames) << "drawing skipped";
}

TEST(RenderSystem, TheFirstDirectionalLightIsTheSun) {
  Scene s;
  GameObject* lamp = s.ctx.CreateObject("lamp");
  lamp->AddComponent<Light>()->lightType = LightType::Point;
  s.ctx.Step(0.016f);
  EXPECT_FALSE(RenderSystem::For(s.ctx).frame().sun.present);
  GameObject* sun = s.ctx.CreateObject("sun");
  sun->transform().SetEulerAngles({90, 0, 0});  // straight down
  // The light type is left at its default, which is directional, so this light can be the sun
  // where the point lamp could not.
  Light* l = sun->AddComponent<Light>();
  l->shadows = false;
  s.ctx.Step(0.016f);
  const SunLight& f = RenderSystem::For(s.ctx).frame().sun;
  EXPECT_TRUE(f.present);
  EXPECT_FALSE(f.shadows);
  EXPECT_NEAR(f.direction.y, -1.0f, 1e-5f);
}

TEST(RenderSystem, ScenesSetTheirOwnLookAndABadBlockKeepsTheDefaults) {
  RegisterRenderTypes();
  ContextOptions o;
  o.echoLog = false;
  Context ctx(o);
  ctx.log().SetCapture(true);
  RenderSystem& rs = RenderSystem::For(ctx);
  auto doc = nlohmann::json::parse(R"({
    "objects": [ { "name": "Main Camera", "tag": "MainCamera",
                   "components": [ { "type": "Camera", "fieldOfView": 40, "cullingMask": 1 } ] } ],
    "settings": { "render": { "fog": true, "fogColor": "#336699", "fogMode": "Exponential",
                              "fogDensity": 0.05, "ambient": [0.2, 0.2, 0.2] } } })");
  ASSERT_TRUE(ctx.scenes().LoadSceneFromJson("Foggy", doc));
  EXPECT_TRUE(rs.settings().fog);
  EXPECT_EQ(rs.settings().fogMode, FogMode::Exponential);
  EXPECT_FLOAT_EQ(rs.settings().fogDensity, 0.05f);
  EXPECT_NEAR(rs.settings().fogColor.y, 0x66 / 255.0f, 1e-4f);
  ASSERT_NE(Camera::main(ctx), nullptr);
  EXPECT_FLOAT_EQ(Camera::main(ctx)->fieldOfView, 40.0f);

  // The fog flag alone is valid here, but the text in fogEnd spoils the block. The scene still
  // loads, and neither this block's fog nor the previous scene's remains.
  auto bad = nlohmann::json::parse(R"({ "objects": [], "settings": { "render": { "fog": true, "fogEnd": "far" } } })");
  ASSERT_TRUE(ctx.scenes().LoadSceneFromJson("Bad", bad));
  EXPECT_TRUE(ctx.log().Contains("render.fogEnd: expected float"));
  EXPECT_FALSE(rs.settings().fog) << "a broken block falls back to the defaults as a whole";
}

namespace {
// Finds the item whose model translation is at pos, or null. The pointer leads into the frame's
// own list, so look the item up again after a step.
const DrawItem* ItemAt(const RenderFrame& f, vec3 pos) {
  for (const DrawItem& it : f.items)
    if (glm::distance(vec3(it.model[3]), pos) < 1e-4f) return &it;
  return nullptr;
}
}  // namespace

TEST(RenderSystem, TheBakedAmbientDarkensWhereMeshesMeetAndLapsesWhenOneMoves) {
  Scene s;
  s.cam->transform().SetPosition({0, 3, -8});
  s.cam->transform().LookAt(vec3(0));
  // The ground's top is at y 0, where the resting box has its underside. The floating box is 3.5
  // above it and touches nothing.
  s.Box("Ground", {0, -0.5f, 0})->transform().SetLocalScale(vec3(6, 1, 6));
  MeshRenderer* resting = s.Box("Resting", {0, 0.5f, 0});
  s.Box("Floating", {3, 4, 0});
  s.ctx.Step(1.0f / 60);
  const RenderFrame& f = RenderSystem::For(s.ctx).frame();
  const DrawItem* r = ItemAt(f, {0, 0.5f, 0});
  const DrawItem* fl = ItemAt(f, {3, 4, 0});
  ASSERT_TRUE(r && fl);
  for (int c = 0; c < 8; ++c) {
    SCOPED_TRACE(c);
    // There is one value per corner, and bit 2 of the index tells upper from lower. c & ~2 is the
    // corner below: for c = 6 it is 4.
    const bool low = !(c & 2);
    if (low)
      EXPECT_LT(r->bakedAmbient[c], 0.85f);
    else
      EXPECT_GT(r->bakedAmbient[c], r->bakedAmbient[c & ~2] + 0.1f);
    EXPECT_FLOAT_EQ(fl->bakedAmbient[c], 1.0f);
  }

  // The box still stands on the ground, but its baked values belong to the old place, so they go
  // back to 1 instead of being carried along.
  resting->transform().SetPosition({1, 0.5f, 0});
  s.ctx.Step(1.0f / 60);
  const DrawItem* moved = ItemAt(RenderSystem::For(s.ctx).frame(), {1, 0.5f, 0});
  ASSERT_TRUE(moved);
  for (float a : moved->bakedAmbient) EXPECT_FLOAT_EQ(a, 1.0f);
}

TEST(RenderSystem, EachMeshTakesTheNearestLightsThatReachIt) {
  Scene s;
  s.cam->transform().SetPosition({0, 3, -8});
  s.cam->transform().LookAt(vec3(0));
  s.Box("Box", {0, 0, 0});
  GameObject* sun = s.ctx.CreateObject("Sun");
  sun->AddComponent<Light>();
  // Six lights at growing distances on +x, and one whose reach stops short.
  for (int i = 0; i < 7; ++i) {
    GameObject* g = s.ctx.CreateObject("Lamp" + std::to_string(i));
    // The lamps are created in the reverse of the expected order, so taking them as they come
    // would fail.
    g->transform().SetPosition({6.0f - i, 0, 0});  // farthest first
    Light* l = g->AddComponent<Light>();
    // The odd lamps are spots that keep their default direction and are not aimed at the box;
    // distance and range decide here.
    l->lightType = i % 2 ? LightType::Spot : LightType::Point;
    // Lamp 0 stands at x 6 with a range of 2 and cannot reach the box, though it is still listed
    // in the frame.
    l->range = i == 0 ? 2.0f : 10.0f;
  }
  s.ctx.Step(1.0f / 60);
  const RenderFrame& f = RenderSystem::For(s.ctx).frame();
  ASSERT_EQ(f.lights.size(), 7u) << "the sun is not among them";
  const DrawItem* box = ItemAt(f, vec3(0));
  ASSERT_TRUE(box);
  // The list has four values and must grow with kLightsPerItem, as missing ones would be read as
  // 0.
  float expected[kLightsPerItem] = {0, 1, 2, 3};  // lamps 6, 5, 4, 3: x = 0 .. 3
  for (int k = 0; k < kLightsPerItem; ++k) {
    ASSERT_GE(box->lights[k], 0);
    EXPECT_FLOAT_EQ(f.lights[box->lights[k]].position.x, expected[k]) << k;
  }
  EXPECT_GT(f.lights[box->lights[1]].coneOuterCos, -1.0f) << "lamp 5 is a spot";
}

// Static renderers go into chunk meshes by place and material; each change
// merges again only the chunks it touches, and a quiet frame none.
TEST(StaticBatches, EditsMergeOnlyTheChunksTheyTouch) {
  Scene s;
  s.cam->transform().SetPosition({0, 20, -40});
  s.cam->transform().LookAt(vec3(0));
  RenderSystem& rs = RenderSystem::For(s.ctx);
  const StaticBatches& statics = rs.statics();
  std::vector<MeshRenderer*> boxes;
  // Two chunks a side along x, two colours: four chunks of five.
  for (int i = 0; i < 20; ++i) {
    // x runs from -14 to 13 in steps of 3, five boxes on each side of 0. The second ten stand in
    // the same places as the first ten but are blue, so place and colour together give four
    // chunks.
    MeshRenderer* mr = s.Box("block", {(i % 10) * 3.0f - 14.0f, 0.5f, 0});
    mr->color = i < 10 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1);
    mr->isStatic = true;
    boxes.push_back(mr);
  }
  MeshRenderer* loose = s.Box("loose", {0, 0.5f, 3});
  // Steps once and returns the number of draw items, so a merged chunk counts as one.
  auto step = [&] {
    s.ctx.Step(1.0f / 60);
    return rs.frame().items.size();
  };
  // Every chunk, one lone mesh.
  EXPECT_EQ(step(), 5u);
  EXPECT_EQ(statics.chunkCount(), 4);
  EXPECT_EQ(statics.memberCount(), 20);
  EXPECT_EQ(rs.renderer().stats().mergedMembers, 20);
  EXPECT_EQ(rs.renderer().stats().mergedChunks, 4);

  struct Case {
    const char* what;
    std::function<void()> edit;
    // Chunks merged in the step after the edit; the member and chunk counts are totals.
    int rebuilt;
    int members;
    int chunks;
  };
  // The rows build on each other, so their order matters and the counts carry over. The green
  // block, for example, is alone in its chunk when its outline goes on: that chunk empties and
  // another opens, which makes two rebuilt and still five in total.
  const Case cases[] = {
      {"nothing", [] {}, 0, 20, 4},
      {"a lone mesh moved",
       [&] {
         // A mesh that is not static belongs to no chunk, so moving it rebuilds nothing.
         loose->transform().SetPosition({1, 0.5f, 3});
       },
       0, 20, 4},
      {"moved within its chunk",
       [&] {
         boxes[0]->transform().SetPosition({-13.5f, 0.5f, 0});
       },
       1, 20, 4},
      // Next to a block of each colour there: the blue one's chunk merges
      // again too, to leave out the face they share.
      {"moved into the next chunk",
       [&] {
         // The block leaves the left red chunk, joins the right one and touches the blue block at
         // x 4, which makes three.
         boxes[1]->transform().SetPosition({5, 0.5f, 0});
       },
       3, 20, 4},
      {"recoloured", [&] { boxes[2]->color = Color(0, 0, 1, 1); }, 2, 20, 4},
      {"a new colour", [&] { boxes[3]->color = Color(0, 1, 0, 1); }, 2, 20, 5},
      {"outline on", [&] { boxes[3]->outline = true; }, 2, 20, 5},
      {"shown alone again", [&] { boxes[4]->isStatic = false; }, 1, 19, 5},
      {"see-through", [&] { boxes[5]->color.w = 0.5f; }, 1, 18, 5},
      {"disabled", [&] { boxes[6]->SetVisible(false); }, 1, 17, 5},
      {"destroyed", [&] { s.ctx.Destroy(&boxes[12]->gameObject()); }, 1, 16, 5},
      {"added",
       [&] {
         MeshRenderer* mr = s.Box("new", {-14, 0.5f, 0});
         mr->color = Color(1, 0, 0, 1);
         mr->isStatic = true;
       },
       1, 17, 5},
      {"its parent moved",
       [&] {
         GameObject* root = s.ctx.CreateObject("root");
         boxes[14]->transform().SetParent(&root->transform());
         // This extra step takes in the new parent first, so the count checked afterwards comes
         // from the parent's move alone.
         step();
         // The block's own local position is not touched; the batches must notice that its world
         // position changed.
         root->transform().SetPosition({0, 0, 0.25f});
       },
       1, 17, 5},
  };
  for (const Case& c : cases) {
    c.edit();
    step();
    EXPECT_EQ(statics.rebuiltLastUpdate(), c.rebuilt) << c.what;
    EXPECT_EQ(statics.memberCount(), c.members) << c.what;
    EXPECT_EQ(statics.chunkCount(), c.chunks) << c.what;
  }
  // Out of view, a chunk is not drawn.
  s.cam->transform().LookAt(vec3(0, 0, -100));
  // The chunks still exist; the zero below is about those drawn.
  step();
  EXPECT_EQ(rs.renderer().stats().mergedChunks, 0);
}

// Block faces lying wholly on another block's face are inside the pile: a
// chunk leaves them out, and puts them back when the cover goes.
TEST(StaticBatches, FacesWhollyOnAnotherBlockAreLeftOut) {
  struct Case {
    const char* what;
    // Place, size and rotation of the second box. The first is a unit cube at the origin, so a
    // unit box at x 1 shares a whole face with it.
    vec3 at, scale{1.0f}, euler{0.0f};
    std::function<void(MeshRenderer&)> set;
    // Faces left out over both boxes. The box of size 2 reaches from x 0.5 to 2.5 and covers the
    // small cube's face, while its own larger face stays partly open, hence 1.
    int hidden;
  };
  const Case cases[] = {
      {"side by side", {1, 0, 0}, vec3(1), vec3(0), nullptr, 2},
      {"stacked", {0, 1, 0}, vec3(1), vec3(0), nullptr, 2},
      {"a bigger one covers the face it touches", {1.5f, 0, 0}, vec3(2), vec3(0), nullptr, 1},
      {"partly covering", {1, 0.5f, 0}, vec3(1), vec3(0), nullptr, 0},
      {"a gap between", {1.01f, 0, 0}, vec3(1), vec3(0), nullptr, 0},
      {"turned", {1, 0, 0}, vec3(1), vec3(0, 45, 0), nullptr, 0},
      {"drawn alone", {1, 0, 0}, vec3(1), vec3(0), [](MeshRenderer& r) { r.isStatic = false; }, 0},
      {"see-through", {1, 0, 0}, vec3(1), vec3(0), [](MeshRenderer& r) { r.color.w = 0.5f; }, 0},
      {"on another layer",
       {1, 0, 0},
       vec3(1),
       vec3(0),
       [](MeshRenderer& r) { r.gameObject().SetLayer(layer::Ground); },
       0},
      // Its face may go (the caster's stands in the sun's shadow), not the
      // caster's.
      {"casting no shadow", {1, 0, 0}, vec3(1), vec3(0), [](MeshRenderer& r) { r.castShadows = false; }, 1},
      {"another colour", {1, 0, 0}, vec3(1), vec3(0), [](MeshRenderer& r) { r.color = Color(0, 0, 1, 1); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s;
    s.cam->transform().SetPosition({0, 5, -10});
    s.cam->transform().LookAt(vec3(0));
    RenderSystem& rs = RenderSystem::For(s.ctx);
    MeshRenderer* a = s.Box("a", vec3(0));
    MeshRenderer* b = s.Box("b", c.at);
    b->transform().SetLocalScale(c.scale);
    b->transform().SetEulerAngles(c.euler);
    a->isStatic = b->isStatic = true;
    // Runs after both boxes were made static, so that a row can take this back for the second one.
    if (c.set) c.set(*b);
    auto triangles = [&] {
      // Steps first, so the hiddenFaces() checks after a call describe the same frame.
      s.ctx.Step(1.0f / 60);
      size_t n = 0;
      // mergedMembers is zero for an item drawn alone, which keeps such boxes out of the sum.
      for (const DrawItem& it : rs.frame().items)
        if (it.mergedMembers) n += it.mesh->triangleCount();
      return n;
    };
    const size_t cube = a->ResolvedMesh()->triangleCount();
    // A box drawn alone or see-through is no member, leaving one cube in the batches.
    const size_t members = b->isStatic && b->color.w >= 0.999f ? 2 : 1;
    // A hidden face saves two triangles. Two cubes side by side have 24 and lose two faces, which
    // leaves 20.
    EXPECT_EQ(triangles(), members * cube - 2 * static_cast<size_t>(c.hidden));
    EXPECT_EQ(rs.statics().hiddenFaces(), c.hidden);
    // The rest concerns faces that return, so rows that hide nothing end here.
    if (!c.hidden) continue;
    // The cover moves off: both faces are back.
    b->transform().SetPosition(c.at + vec3(0, 0, 3));
    // Faces are not lost for good: the chunk is merged again from the full cubes.
    EXPECT_EQ(triangles(), 2 * cube);
    EXPECT_EQ(rs.statics().hiddenFaces(), 0);
    // And back, then gone.
    b->transform().SetPosition(c.at);
    EXPECT_EQ(triangles(), 2 * cube - 2 * static_cast<size_t>(c.hidden));
    // The next call to triangles() steps the context, and by then the cover must be gone and the
    // first cube whole again.
    s.ctx.Destroy(&b->gameObject());
    EXPECT_EQ(triangles(), cube);
    EXPECT_EQ(rs.statics().hiddenFaces(), 0);
  }
}

// A merged chunk carries its members' triangles where they stand.
TEST(StaticBatches, AChunkHoldsItsMembersInWorldSpace) {
  Scene s;
  s.cam->transform().SetPosition({0, 0, -10});
  RenderSystem& rs = RenderSystem::For(s.ctx);
  MeshRenderer* a = s.Box("a", {1, 2, 3});
  MeshRenderer* b = s.Box("b", {2, 2, 3});
  // Box b now spans x 1 to 3 and overlaps a, which spans 0.5 to 1.5. No two faces lie in one
  // plane, so none is left out and the triangle count is exactly double.
  b->transform().SetLocalScale(vec3(2));
  a->isStatic = b->isStatic = true;
  s.ctx.Step(1.0f / 60);
  const RenderFrame& f = rs.frame();
  ASSERT_EQ(f.items.size(), 1u);
  const Mesh& m = *f.items[0].mesh;
  EXPECT_EQ(f.items[0].mergedMembers, 2u);
  EXPECT_EQ(m.triangleCount(), 2 * a->ResolvedMesh()->triangleCount());
  // The bounds are the union of both boxes: x from a's 0.5 to b's 3, and y from 1 to 3 by b alone.
  EXPECT_NEAR(m.boundsMin.x, 0.5f, 1e-5f);
  EXPECT_NEAR(m.boundsMax.x, 3.0f, 1e-5f);
  EXPECT_NEAR(m.boundsMin.y, 1.0f, 1e-5f);
  EXPECT_NEAR(m.boundsMax.y, 3.0f, 1e-5f);
  // The vertices are already in world space, so any other matrix would move them a second time.
  EXPECT_EQ(f.items[0].model, mat4(1.0f));
}
