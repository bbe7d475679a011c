// The GL renderer's caches, batches, lights and screen effects, drawn into a
// hidden window's pictures and read back.

#include <filesystem>
#include <memory>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/engine/context.h"
#include "platform/render/bitmap.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitive_meshes.h"
#include "platform/render/render_system.h"
#include "platform/render/window.h"

using namespace roost;

namespace {

// Owns one context and one window for a test. Open must succeed before the other members are used,
// since they dereference both pointers. Tests place objects with the Add helpers, run frames, then
// read stats() or the picture that Frame returns.
struct Game {
  std::unique_ptr<Context> ctx;
  std::unique_ptr<Window> window;

  // Returns false when no window could be made, and the context stays in place either way. The
  // size given here is the size of every picture, so pictures compared with each other must come
  // from the same Open call.
  bool Open(int w = 320, int h = 240) {
    ContextOptions o;
    o.headless = false;
    o.echoLog = false;
    ctx = std::make_unique<Context>(o);
    ctx->log().SetCapture(true);
    WindowOptions wo;
    wo.width = w;
    wo.height = h;
    wo.vsync = false;
    wo.resizable = false;
    wo.hidden = true;
    window = Window::Create(*ctx, wo);
    return window != nullptr;
  }
  // The window goes first because it was created from the context. Resetting pointers that are
  // already empty does nothing, so a test may close a game early in this same order.
  ~Game() {
    window.reset();
    ctx.reset();
  }
  // An unchecked cast: it holds only while the window's renderer is a GlRenderer, which is the one
  // this suite draws with.
  GlRenderer& gl() { return static_cast<GlRenderer&>(window->renderer()); }
  const RenderStats& stats() { return window->renderer().stats(); }
  PostEffects& effects() { return RenderSystem::For(*ctx).effects(); }

  Camera* AddCamera(vec3 at, vec3 target) {
    GameObject* c = ctx->CreateObject("Main Camera");
    c->tag = tag::MainCamera;
    c->transform().SetPosition(at);
    c->transform().LookAt(target);
    Camera* cam = c->AddComponent<Camera>();
    cam->backgroundColor = Color(0.45f, 0.65f, 0.95f, 1);
    return cam;
  }
  Light* AddSun(vec3 euler, bool shadows = true) {
    GameObject* s = ctx->CreateObject("Sun");
    s->transform().SetEulerAngles(euler);
    Light* l = s->AddComponent<Light>();
    l->shadows = shadows;
    return l;
  }
  MeshRenderer* AddMesh(const char* mesh, vec3 at, Color color, vec3 scale = vec3(1.0f)) {
    GameObject* g = ctx->CreateObject(mesh);
    g->transform().SetPosition(at);
    g->transform().SetLocalScale(scale);
    MeshRenderer* mr = g->AddComponent<MeshRenderer>();
    mr->mesh = mesh;
    mr->color = color;
    return mr;
  }
  // The next frame's picture, read before it is shown.
  Bitmap Frame(const std::string& name) {
    // The process id in the name keeps test processes running side by side from reading or
    // deleting each other's pictures.
    std::string path =
        (std::filesystem::temp_directory_path() / ("roost_pipe_" + std::to_string(::getpid()) + name)).string();
    // The request has to come before RunFrame, because that frame is the one written. Exactly one
    // frame runs here, so stats() read straight after Frame describes the frame in the picture.
    window->RequestScreenshot(path);
    window->RunFrame(1.0f / 60);
    Bitmap img;
    std::string error;
    EXPECT_TRUE(LoadImageFile(path, img, error)) << error;
    // With ROOST_KEEP_SHOTS set, the picture is copied into that directory under its plain name
    // before the temporary is removed. Overwriting lets a second run replace the first run's
    // copies.
    if (const char* keep = getenv("ROOST_KEEP_SHOTS"))
      std::filesystem::copy_file(path, std::string(keep) + "/" + name,
                                 std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(path);
    return img;
  }
};

// A macro and not a function, because GTEST_SKIP returns from the function it is expanded in and
// that has to be the test body. Inside a loop it therefore ends the whole test, not one round.
#define OPEN_OR_SKIP(game, ...) \
  if (!(game).Open(__VA_ARGS__)) GTEST_SKIP() << "no display"

// Each call builds a separate Mesh, even for the same name. Tests that count GPU objects depend on
// this, and tests that want sharing must pass one pointer around.
std::shared_ptr<Mesh> MeshOf(const char* name) {
  auto m = std::make_shared<Mesh>();
  primitives::ByName(name, *m);
  return m;
}

// Share of pixels whose channels differ by more than `tolerance`.
double DifferentShare(const Bitmap& a, const Bitmap& b, int tolerance) {
  size_t differ = 0;
  // Steps one RGBA pixel at a time and ignores alpha. The loop is bounded by `a` alone and reads
  // `b` at the same offsets, so both pictures must have the same size.
  for (size_t i = 0; i < a.rgba.size(); i += 4)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > tolerance) {
        ++differ;
        // Stops at the first differing channel, so a pixel counts once however many of its
        // channels differ.
        break;
      }
  // A share of all pixels: a 320 x 240 picture has 76800, so a limit of 0.001 lets at most 76 of
  // them differ.
  return static_cast<double>(differ) / static_cast<double>(a.rgba.size() / 4);
}

// Mean of red + green + blue over a square of side 2r + 1, which is 25 pixels at the default
// radius. The result runs from 0 to 765, not 255, and the thresholds in the tests are on that
// scale. The whole square must lie inside the picture.
double Brightness(const Bitmap& img, int x, int y, int r = 2) {
  double sum = 0;
  int n = 0;
  for (int j = y - r; j <= y + r; ++j)
    for (int i = x - r; i <= x + r; ++i) {
      // `y` counts from the bottom as screen points do, while bitmap rows count from the top, so
      // callers pass WorldToScreenPoint results without flipping them.
      const uint8_t* p = img.Pixel(i, img.height - 1 - j);
      sum += p[0] + p[1] + p[2];
      ++n;
    }
  return sum / n;
}

}  // namespace

TEST(GpuCache, AMeshMadeInCodeDrawsItsNewGeometryWhenReplacedOrEdited) {
  Game g;
  OPEN_OR_SKIP(g);
  g.AddCamera({0, 2, -5}, vec3(0));
  MeshRenderer* mr = g.AddMesh("Cube", vec3(0), Color(1, 0, 0, 1));
  auto cube = MeshOf("Cube");
  mr->SetMesh(cube);
  g.window->RunFrame(1.0f / 60);
  ASSERT_EQ(g.stats().triangles, static_cast<int>(cube->triangleCount()));

  // A new mesh made where the old one was freed often lands at its address.
  cube.reset();
  // Together with the reset above, this drops the references to the cube before the quad is
  // allocated, which gives the allocator the chance to reuse the address. A cache keyed by address
  // alone would then go on drawing the cube.
  mr->SetMesh(nullptr);
  auto quad = MeshOf("Quad");
  mr->SetMesh(quad);
  g.window->RunFrame(1.0f / 60);
  EXPECT_EQ(g.stats().triangles, static_cast<int>(quad->triangleCount())) << "replaced";

  // Edited in place and marked.
  Mesh two = *quad;
  // Repeating the whole index list over the same vertices doubles the triangles, so the expected
  // count is twice that of the copy.
  for (uint32_t i : two.indices) quad->indices.push_back(i);
  quad->gpu.MarkChanged();
  g.window->RunFrame(1.0f / 60);
  EXPECT_EQ(g.stats().triangles, static_cast<int>(2 * two.triangleCount())) << "edited";
}

TEST(GpuCache, DestroyedRenderersAndPicturesGiveTheirBuffersBack) {
  Game g;
  OPEN_OR_SKIP(g);
  g.AddCamera({0, 30, -60}, vec3(0));
  g.window->RunFrame(1.0f / 60);
  // Taken after a frame has run, so that whatever the renderer creates for its first frame is part
  // of the baseline and not mistaken for a leak.
  const int before = g.stats().gpuObjects;

  std::vector<GameObject*> objects;
  for (int i = 0; i < 1000; ++i) {
    // A grid 40 wide and 25 deep: i = 999 lands at x = 39 - 20 = 19 and z = 999 / 40 = 24.
    MeshRenderer* mr = g.AddMesh("Cube", vec3((i % 40) - 20, 0, i / 40), Color(1, 1, 1, 1));
    // A mesh of its own for each renderer, so the cache holds 1000 separate copies instead of one
    // cube and one sphere.
    mr->SetMesh(MeshOf(i % 2 ? "Cube" : "Sphere"));
    objects.push_back(&mr->gameObject());
  }
  auto picture = std::make_unique<Bitmap>();
  picture->width = picture->height = 4;
  // 4 x 4 pixels of 4 bytes make the 64 bytes, all opaque white.
  picture->rgba.assign(64, 255);
  // Asking for the id is enough to bring the picture into the renderer's count; it does not have
  // to be drawn.
  g.window->renderer().UiTextureId(picture.get());
  g.window->RunFrame(1.0f / 60);
  // 2001 is two objects for each of the 1000 meshes and one for the picture. It is a lower bound,
  // so further objects made along the way do not fail the test.
  EXPECT_GE(g.stats().gpuObjects, before + 2001);

  for (GameObject* o : objects) g.ctx->Destroy(o);
  picture.reset();
  // The count is read after two frames, which leaves the release until the end of the second one
  // to finish.
  g.window->RunFrame(1.0f / 60);
  g.window->RunFrame(1.0f / 60);
  EXPECT_EQ(g.stats().gpuObjects, before);
}

TEST(GpuCache, TwoGamesInOneProcessKeepTheirOwnCopies) {
  Game a, b;
  OPEN_OR_SKIP(a, 160, 120);
  // An assertion and not a skip: once the first window has opened there is a display, so a second
  // one that fails to open is an error.
  ASSERT_TRUE(b.Open(160, 120));
  auto shared = MeshOf("Cube");
  for (Game* g : {&a, &b}) {
    g->AddCamera({0, 1, -4}, vec3(0));
    // Both games get the same Mesh object, so equal counts below mean each renderer made its own
    // GPU copy of it.
    g->AddMesh("Cube", vec3(0), Color(0.9f, 0.1f, 0.1f, 1))->SetMesh(shared);
    g->window->RunFrame(1.0f / 60);
  }
  const int aHeld = a.stats().gpuObjects;
  EXPECT_EQ(b.stats().gpuObjects, aHeld);
  EXPECT_GT(aHeld, 0);

  // Closing one frees its copy and leaves the other drawing its own.
  b.window.reset();
  b.ctx.reset();
  Bitmap img = a.Frame("two_games.png");
  // The middle of a 160 x 120 picture, where the camera aims at the cube. A red above 80 and over
  // twice the green rules out both the background and a black frame.
  const uint8_t* p = img.Pixel(80, 60);
  EXPECT_GT(p[0], 80);
  EXPECT_GT(p[0], 2 * p[1]);
  // The first game's count must not move when the second closes; a drop would mean the second had
  // freed objects it did not own.
  EXPECT_EQ(a.stats().gpuObjects, aHeld);
}

TEST(Batching, InstancedDrawingMatchesOneByOneWithFewerCalls) {
  Game g;
  OPEN_OR_SKIP(g);
  g.AddCamera({0, 12, -16}, vec3(0, 0, 2));
  g.AddSun({50, -30, 0});
  g.AddMesh("Plane", vec3(0), Color(0.4f, 0.7f, 0.4f, 1), vec3(3, 1, 3));
  const Color colours[6] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.9f, 0.2f, 1}, {0.2f, 0.2f, 0.9f, 1},
                            {0.9f, 0.9f, 0.2f, 1}, {0.9f, 0.2f, 0.9f, 1}, {0.2f, 0.9f, 0.9f, 1}};
  for (int i = 0; i < 300; ++i) {
    // Every third object is a sphere, six colours alternate and sizes run from 0.6 to 0.9, so one
    // batch has to carry a different colour and transform for each instance. The grid spans x from
    // -10 to 9 and z from -4 to 10.
    MeshRenderer* mr = g.AddMesh(i % 3 ? "Cube" : "Sphere", vec3((i % 20) - 10, 0.5f, (i / 20) - 4), colours[i % 6],
                                 vec3(0.6f + (i % 4) * 0.1f));
    mr->transform().SetEulerAngles({0, i * 13.0f, 0});
  }
  GameObject* lamp = g.ctx->CreateObject("Lamp");
  lamp->transform().SetPosition({2, 2, 0});
  Light* l = lamp->AddComponent<Light>();
  l->lightType = LightType::Point;
  l->color = Color(1, 0.6f, 0.2f, 1);
  l->intensity = 2;
  l->range = 6;

  g.gl().SetInstancing(false);
  // One frame runs in the chosen mode first, so the picture and the call count both come from the
  // second frame after the switch.
  g.window->RunFrame(1.0f / 60);
  Bitmap single = g.Frame("one_by_one.png");
  // Read before the next frame runs, because that frame's numbers replace these.
  const int singleCalls = g.stats().drawCalls;
  g.gl().SetInstancing(true);
  g.window->RunFrame(1.0f / 60);
  Bitmap batched = g.Frame("instanced.png");
  const int batchedCalls = g.stats().drawCalls;
  EXPECT_LT(DifferentShare(single, batched, 3), 0.001);
  // Merging has to save a factor of 20: 15 batched calls pass only if drawing one by one took at
  // least 300.
  EXPECT_LE(batchedCalls * 20, singleCalls) << batchedCalls << " against " << singleCalls;
}

// Static meshes merged into chunks draw the same picture as the same meshes
// drawn one call each, with their shadows, lamp and baked corners, whether
// the chunks' shadow depth is kept or drawn again.
TEST(Batching, MergedChunksMatchOneByOneWithFewerCalls) {
  Game g;
  OPEN_OR_SKIP(g);
  g.AddCamera({0, 12, -16}, vec3(0, 0, 2));
  g.AddSun({50, -30, 0});
  MeshRenderer* ground = g.AddMesh("Plane", vec3(0), Color(0.4f, 0.7f, 0.4f, 1), vec3(3, 1, 3));
  const Color colours[3] = {{0.9f, 0.2f, 0.2f, 1}, {0.2f, 0.9f, 0.2f, 1}, {0.2f, 0.2f, 0.9f, 1}};
  std::vector<MeshRenderer*> blocks;
  for (int i = 0; i < 400; ++i) {
    // Touching rows and stacks, so the baked term darkens where they meet.
    MeshRenderer* mr = g.AddMesh(i % 5 ? "Cube" : "Cylinder", vec3((i % 20) - 10, 0.5f + (i / 200), (i / 20) % 10 - 4),
                                 colours[(i / 7) % 3], vec3(1.0f, 1.0f, 0.8f + (i % 3) * 0.1f));
    // Yaw cycles through 0, 10, 20 and 30 degrees, so one block in four stands square to the axes.
    // A block and the one above it are 200 apart, a multiple of 4 and of 5, so they share yaw and
    // shape, though their depths differ.
    mr->transform().SetEulerAngles({0, (i % 4) * 10.0f, 0});
    mr->outline = i % 2 == 0;
    blocks.push_back(mr);
  }
  GameObject* lamp = g.ctx->CreateObject("Lamp");
  lamp->transform().SetPosition({2, 2.5f, 0});
  Light* l = lamp->AddComponent<Light>();
  l->lightType = LightType::Point;
  l->color = Color(1, 0.6f, 0.2f, 1);
  l->intensity = 2;
  l->range = 6;

  // The reference picture comes first, with instancing off and nothing static yet.
  g.gl().SetInstancing(false);
  g.window->RunFrame(1.0f / 60);
  Bitmap single = g.Frame("merged_one_by_one.png");
  const int singleCalls = g.stats().drawCalls;
  g.gl().SetInstancing(true);
  for (MeshRenderer* mr : blocks) mr->isStatic = true;
  ground->isStatic = true;
  g.window->RunFrame(1.0f / 60);
  // This first frame with the static flags set draws the chunks' shadow depth once. It has to run
  // before the next picture, which expects no redraw at all.
  EXPECT_EQ(g.stats().staticShadowRedraws, 1);
  Bitmap merged = g.Frame("merged.png");
  EXPECT_EQ(g.stats().staticShadowRedraws, 0) << "kept while nothing changes";
  // The 400 blocks and the ground.
  EXPECT_EQ(g.stats().mergedMembers, 401);
  // The stacked upright blocks hide the face one lays on the other.
  EXPECT_EQ(RenderSystem::For(*g.ctx).statics().hiddenFaces(), 40);
  // The 40 hidden faces checked above: of the 200 stacked pairs, 50 have no yaw, and 10 of those
  // are cylinders (i a multiple of 20), leaving 40 cube pairs. The depths within a pair differ, so
  // only the smaller of the two touching faces is fully covered, one for each pair.
  const int mergedCalls = g.stats().drawCalls;
  EXPECT_LT(DifferentShare(single, merged, 3), 0.002);
  EXPECT_LE(mergedCalls * 20, singleCalls) << mergedCalls << " against " << singleCalls;

  // A moved member shows where it went, with its shadow drawn again.
  blocks[0]->transform().SetPosition({-10, 3, -4});
  g.window->RunFrame(1.0f / 60);
  EXPECT_EQ(g.stats().staticShadowRedraws, 1);
  // With the cache off, the moved picture is taken with the chunks' shadow depth drawn afresh.
  g.gl().SetShadowCache(false);
  Bitmap moved = g.Frame("merged_moved.png");
  // Back to drawing one by one, to get a reference picture of the new arrangement.
  for (MeshRenderer* mr : blocks) mr->isStatic = false;
  ground->isStatic = false;
  g.gl().SetInstancing(false);
  g.window->RunFrame(1.0f / 60);
  Bitmap movedSingle = g.Frame("merged_moved_one_by_one.png");
  // Shows first that the move is visible at all. Without this, the match on the next line would
  // say nothing about the moved block.
  EXPECT_GT(DifferentShare(single, moved, 3), 0.002);
  EXPECT_LT(DifferentShare(movedSingle, moved, 3), 0.002);

  // Many static triangles and one dynamic caster: the kept depth is copied
  // under the caster instead of the chunks drawn again, with the same picture.
  for (int i = 0; i < 40; ++i) g.AddMesh("Sphere", vec3(-9.5f + i * 0.5f, 2.5f, 5), colours[i % 3])->isStatic = true;
  for (MeshRenderer* mr : blocks) mr->isStatic = true;
  ground->isStatic = true;
  // Left without isStatic, so this cube is the one caster outside the chunks.
  g.AddMesh("Cube", vec3(0, 2, -2), Color(1, 1, 1, 1));
  g.gl().SetInstancing(true);
  g.gl().SetShadowCache(true);
  // Takes in the new spheres and the flags set again, so that the pictured frame after it finds
  // the kept depth up to date and reports no redraw.
  g.window->RunFrame(1.0f / 60);
  Bitmap copied = g.Frame("merged_copied_shadow.png");
  EXPECT_EQ(g.stats().staticShadowRedraws, 0);
  EXPECT_EQ(g.stats().shadowDrawCalls, 1) << "the dynamic cube alone";
  g.gl().SetShadowCache(false);
  Bitmap drawn = g.Frame("merged_drawn_shadow.png");
  // With the cache off, the chunks go through the shadow pass again, so the single call from
  // before grows past 20 while the picture has to stay the same.
  EXPECT_GT(g.stats().shadowDrawCalls, 20);
  EXPECT_LT(DifferentShare(copied, drawn, 3), 0.002);
}

// A block floor as the editor builds one (touching, outlined, two heights):
// its chunks leave out the faces blocks share and look the same as the
// blocks drawn one by one.
TEST(Batching, ABlockFloorWithoutItsSharedFacesLooksTheSame) {
  Game g;
  OPEN_OR_SKIP(g, 640, 360);
  g.AddCamera({3, 9, -11}, vec3(0, 0, 1));
  g.AddSun({50, -30, 0});
  const Color colours[3] = {{0.9f, 0.3f, 0.2f, 1}, {0.3f, 0.8f, 0.3f, 1}, {0.3f, 0.4f, 0.9f, 1}};
  std::vector<MeshRenderer*> blocks;
  for (int i = 0; i < 144; ++i) {
    // x counts within a row and z counts rows, so i = 143 is x = 11, z = 11, placed at (5, 0.5,
    // 5).
    const int x = i % 12, z = i / 12;
    MeshRenderer* mr = g.AddMesh("Cube", vec3(x - 6, 0.5f, z - 6), colours[(x / 3 + z / 4) % 3]);
    mr->outline = true;
    blocks.push_back(mr);
    // Columns and rows 4 to 7, a 4 x 4 square of 16 blocks. Their bottoms at y = 1 lie exactly on
    // the floor blocks' tops, so those faces are hidden too.
    if (x > 3 && x < 8 && z > 3 && z < 8) {
      MeshRenderer* up = g.AddMesh("Cube", vec3(x - 6, 1.5f, z - 6), colours[(x + z) % 3]);
      up->outline = true;
      blocks.push_back(up);
    }
  }
  Camera* cam = Camera::main(*g.ctx);
  // Views from outside, from among the blocks (faces seen from both sides
  // of the camera) and straight down through an orthographic camera.
  struct View {
    const char* name;
    vec3 at, target;
    bool orthographic;
  } views[] = {{"above", {3, 9, -11}, vec3(0, 0, 1), false},
               {"among", {-5.5f, 1.6f, -5.5f}, vec3(0, 1.5f, 0), false},
               {"orthographic", {0.5f, 12, -0.5f}, vec3(0.5f, 0, 0.5f), true}};
  for (const View& view : views) {
    SCOPED_TRACE(view.name);
    cam->transform().SetPosition(view.at);
    // In the orthographic view the target is 1 unit further along z than a camera 12 units up, a
    // lean of about 5 degrees. A look direction parallel to the up axis would leave the camera's
    // roll undefined.
    cam->transform().LookAt(view.target);
    cam->orthographic = view.orthographic;
    cam->orthographicSize = 7;
    // The flags are cleared and set again for each view, so that each view compares its own pair
    // of pictures from the same camera.
    for (MeshRenderer* mr : blocks) mr->isStatic = false;
    g.window->RunFrame(1.0f / 60);
    Bitmap single = g.Frame(std::string("block_floor_one_by_one_") + view.name + ".png");
    for (MeshRenderer* mr : blocks) mr->isStatic = true;
    // Builds the chunks before hiddenFaces is read. Each shared side counts twice, once for each
    // block: 528 in the floor, 48 in the upper square and 32 between the two make 608.
    g.window->RunFrame(1.0f / 60);
    Bitmap merged = g.Frame(std::string("block_floor_merged_") + view.name + ".png");
    // 12 x 12 floor: 2 x 11 x 12 shared sides; 4 x 4 on top: 2 x 3 x 4
    // more and 16 floor tops under 16 bottoms.
    EXPECT_EQ(RenderSystem::For(*g.ctx).statics().hiddenFaces(), 2 * 2 * 11 * 12 + 2 * 2 * 3 * 4 + 2 * 16);
    EXPECT_LT(DifferentShare(single, merged, 3), 0.002);
  }
}

TEST(Lights, PointAndSpotLightsLightWhatTheyReach) {
  struct Case {
    const char* name;
    LightType type;
    vec3 euler;  // the spot points along its forward axis
  } cases[] = {{"point", LightType::Point, {90, 0, 0}}, {"spot", LightType::Spot, {90, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for each case, so no light or object carries over from the one before.
    Game g;
    OPEN_OR_SKIP(g);
    // Almost straight above the floor; the 0.01 offset keeps the view direction from being
    // parallel to the up axis.
    Camera* cam = g.AddCamera({0, 10, -0.01f}, vec3(0));
    g.AddMesh("Plane", vec3(0), Color(0.8f, 0.8f, 0.8f, 1), vec3(3, 1, 3));
    // Grey, and there is no sun in the scene, so any excess of red over blue on the floor comes
    // from the lamp.
    RenderSystem::For(*g.ctx).settings().ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
    GameObject* lamp = g.ctx->CreateObject("Lamp");
    lamp->transform().SetPosition({0, 2, 0});
    lamp->transform().SetEulerAngles(c.euler);
    Light* l = lamp->AddComponent<Light>();
    l->lightType = c.type;
    l->color = Color(1, 0.2f, 0.1f, 1);
    l->intensity = 1;
    l->range = 4;
    // Taken as the full cone, 40 degrees reaches 2 x tan 20 = 0.73 across the floor from a lamp 2
    // units up, so the side point at 1.5 is outside it. That point is 2.5 from the lamp, within
    // the range of 4, while the far one is over 8 away.
    l->spotAngle = 40;
    Bitmap img = g.Frame(std::string("light_") + c.name + ".png");
    vec3 under = cam->WorldToScreenPoint(vec3(0));
    vec3 side = cam->WorldToScreenPoint(vec3(1.5f, 0, 0));  // in the point light's reach, out of the cone
    vec3 far = cam->WorldToScreenPoint(vec3(8, 0, 0));
    // Pixel is called directly here, so the row has to be flipped by hand; Brightness below does
    // it itself.
    const uint8_t* u = img.Pixel(int(under.x), img.height - 1 - int(under.y));
    EXPECT_GT(u[0], u[2] + 60) << "red under the light";
    double s = Brightness(img, int(side.x), int(side.y)), f = Brightness(img, int(far.x), int(far.y));
    // A point light has to brighten the side point above the far one, while under the spot both
    // see only ambient light and must match.
    if (c.type == LightType::Point)
      EXPECT_GT(s, f + 20);
    else
      EXPECT_NEAR(s, f, 6);
  }
}

// The spot light nearest the camera that casts shadows darkens what a mesh
// hides from it, and only that; with its shadows off the floor is lit.
TEST(Lights, ASpotLightCastsShadowsWhereTheyAreAsked) {
  Game g;
  OPEN_OR_SKIP(g);
  // The camera is at y = 1, below the table top's underside at 1.4, so it can see the floor in the
  // shade.
  Camera* cam = g.AddCamera({0, 1.0f, -5}, vec3(0, 0.2f, 0));
  g.AddMesh("Plane", vec3(0), Color(0.8f, 0.8f, 0.8f, 1), vec3(3, 1, 3));
  g.AddMesh("Cube", vec3(0, 1.5f, 0), Color(0.8f, 0.8f, 0.8f, 1), vec3(1.2f, 0.2f, 1.2f));  // a table top
  RenderSystem::For(*g.ctx).settings().ambientLight = Color(0.2f, 0.2f, 0.2f, 1);
  GameObject* lamp = g.ctx->CreateObject("Lamp");
  lamp->transform().SetPosition({0, 4, 0});
  lamp->transform().SetEulerAngles({90, 0, 0});
  Light* l = lamp->AddComponent<Light>();
  l->lightType = LightType::Spot;
  l->range = 8;
  l->spotAngle = 100;
  l->intensity = 1.5f;
  vec3 under = cam->WorldToScreenPoint(vec3(0, 0, 0));
  // The table's edge at x = 0.6 is 2.4 below the lamp, which puts the edge of the shadow on the
  // floor at 4 x 0.6 / 2.4 = 1.0. The point at 1.6 is past that and still well inside the 100
  // degree cone.
  vec3 open = cam->WorldToScreenPoint(vec3(1.6f, 0, 0));
  l->shadows = false;
  Bitmap lit = g.Frame("spot_no_shadow.png");
  // The lamp is the only light and casts nothing yet, so this is the baseline for the calls its
  // shadow adds.
  const int callsWithout = g.stats().shadowDrawCalls;
  l->shadows = true;
  Bitmap shaded = g.Frame("spot_shadow.png");
  EXPECT_EQ(g.stats().shadowDrawCalls, callsWithout + 2) << "the floor and the table top";
  EXPECT_LT(Brightness(shaded, int(under.x), int(under.y)), Brightness(lit, int(under.x), int(under.y)) - 30)
      << "under the table";
  EXPECT_NEAR(Brightness(shaded, int(open.x), int(open.y)), Brightness(lit, int(open.x), int(open.y)), 6)
      << "beside it";
}

TEST(ScreenEffects, EachPassFollowsItsSwitchAndTheWeakDeviceRule) {
  Game g;
  OPEN_OR_SKIP(g);
  // Looking towards the sun, over boxes in a corner.
  g.AddCamera({0, 2, -6}, vec3(0, 1.5f, 0));
  g.AddSun({15, 180, 0});
  g.AddMesh("Plane", vec3(0), Color(0.7f, 0.7f, 0.7f, 1), vec3(3, 1, 3));
  g.AddMesh("Cube", vec3(0, 1, 1), Color(0.9f, 0.9f, 0.9f, 1), vec3(4, 2, 0.3f));
  g.AddMesh("Cube", vec3(-1, 0.5f, 0), Color(0.9f, 0.5f, 0.4f, 1));

  struct Case {
    const char* name;
    PostEffects effects;
    uint32_t passes;
  };
  PostEffects off;
  // Switched on with its three effects cleared, so that a case has only what it sets itself,
  // whatever the defaults are.
  PostEffects chain;
  chain.enabled = true;
  chain.bloom = chain.sunShafts = chain.ambientOcclusion = false;
  // Each call changes a fresh copy of `chain`, so the cases cannot affect one another.
  auto with = [&](auto set) {
    PostEffects e = chain;
    set(e);
    return e;
  };
  const Case cases[] = {
      {"off", off, 0},
      {"ambient occlusion", with([](PostEffects& e) { e.ambientOcclusion = true; }), kPostAmbientOcclusion},
      {"bloom", with([](PostEffects& e) { e.bloom = true; }), kPostBloom},
      {"sun shafts", with([](PostEffects& e) { e.sunShafts = true; }), kPostSunShafts},
      {"all", with([](PostEffects& e) { e.ambientOcclusion = e.bloom = e.sunShafts = true; }),
       kPostAmbientOcclusion | kPostBloom | kPostSunShafts},
      {"weak device", with([](PostEffects& e) { e.ambientOcclusion = e.bloom = e.sunShafts = e.weakDevice = true; }),
       0},
      {"chain switched off",
       with([](PostEffects& e) { e.ambientOcclusion = e.bloom = e.sunShafts = true, e.enabled = false; }), 0},
  };
  g.effects() = off;
  Bitmap plain = g.Frame("effects_off.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole settings object is replaced, so no switch stays on from the case before.
    g.effects() = c.effects;
    Bitmap img = g.Frame(std::string("effects_") + c.name + ".png");
    // The mask must match exactly: a pass that runs without being asked for fails just as a
    // missing one does.
    EXPECT_EQ(g.stats().postPasses, c.passes);
    // A pass that ran must change more than 1% of the picture, 768 pixels of 76800. With no pass,
    // at most 7 pixels may differ from the plain one by more than 1, so switches without effect
    // are caught as well.
    if (c.passes)
      EXPECT_GT(DifferentShare(plain, img, 4), 0.01);
    else
      EXPECT_LT(DifferentShare(plain, img, 1), 0.0001);
  }

  // The shafts fade out with the sun behind the camera.
  g.effects() = with([](PostEffects& e) { e.sunShafts = true; });
  // The sun is the scene's only light, so index 0 is the sun. Turning its yaw from 180 to 0 makes
  // it shine the way the camera looks, which puts it behind the camera.
  g.ctx->FindObjectsOfType<Light>()[0]->transform().SetEulerAngles({15, 0, 0});
  g.window->RunFrame(1.0f / 60);
  EXPECT_EQ(g.stats().postPasses, 0u);

  // They follow the main camera, not whichever draws first: a corner view
  // drawn before it that faces away from the sun changes nothing.
  g.ctx->FindObjectsOfType<Light>()[0]->transform().SetEulerAngles({15, 180, 0});
  GameObject* corner = g.ctx->CreateObject("Corner Camera");
  corner->transform().SetPosition({0, 2, 6});
  corner->transform().LookAt(vec3(0, 1.5f, -20));
  Camera* first = corner->AddComponent<Camera>();
  first->depth = -5;
  first->rect = {0, 0, 0.25f, 0.25f};
  g.window->RunFrame(1.0f / 60);
  // Confirms that the corner camera really drew; otherwise the pass check below would pass with
  // the main camera alone.
  EXPECT_EQ(g.stats().cameras, 2);
  EXPECT_EQ(g.stats().postPasses, kPostSunShafts);
}

TEST(ScreenEffects, AMapViewDarkensCornersAndLightsTheSkyNearTheSun) {
  Game g;
  OPEN_OR_SKIP(g, 640, 360);
  Camera* cam = g.AddCamera({0, 2.2f, -9}, vec3(0, 2.5f, 6));
  g.AddSun({5, 180, 0});  // low, ahead, behind the trees
  g.AddMesh("Plane", vec3(0), Color(0.55f, 0.8f, 0.4f, 1), vec3(6, 1, 6));
  // A wall with a box in its corner, left.
  g.AddMesh("Cube", vec3(-4, 1.5f, 0), Color(0.85f, 0.8f, 0.7f, 1), vec3(4, 3, 0.4f));
  g.AddMesh("Cube", vec3(-5.8f, 1.5f, -2), Color(0.85f, 0.8f, 0.7f, 1), vec3(0.4f, 3, 4));
  g.AddMesh("Cube", vec3(-5, 0.5f, -0.7f), Color(0.7f, 0.5f, 0.3f, 1));
  // A row of trees against the sun.
  for (int i = 0; i < 7; ++i) {
    // Seven trees from x = -1.5 to 8.1 in steps of 1.6, alternating between z = 6 and z = 7.
    float x = -1.5f + i * 1.6f;
    g.AddMesh("Cylinder", vec3(x, 1.2f, 6 + (i % 2)), Color(0.45f, 0.3f, 0.15f, 1), vec3(0.25f, 1.2f, 0.25f));
    g.AddMesh("Sphere", vec3(x, 3.2f, 6 + (i % 2)), Color(0.2f, 0.6f, 0.25f, 1), vec3(1.6f));
  }
  // A lamp and a burst of fire, right.
  for (auto [at, colour, intensity] : {std::tuple{vec3(3, 1.2f, 0), Color(1, 0.5f, 0.15f, 1), 1.2f},
                                       std::tuple{vec3(-2, 1.5f, -3), Color(1, 0.85f, 0.5f, 1), 0.8f}}) {
    GameObject* o = g.ctx->CreateObject("Light");
    o->transform().SetPosition(at);
    Light* l = o->AddComponent<Light>();
    l->lightType = LightType::Point;
    l->color = colour;
    l->intensity = intensity;
    l->range = 4;
    // Unlit, so the ball at each lamp keeps its full colour and gives bloom something bright to
    // spread.
    g.AddMesh("Sphere", at, Color(1, 0.8f, 0.4f, 1), vec3(0.3f))->unlit = true;
  }
  g.AddMesh("Cube", vec3(3.5f, 0.5f, 1), Color(0.6f, 0.6f, 0.65f, 1));

  PostEffects off;
  // Baked ambient is switched off for the plain picture, so its corners are not already darkened
  // by the bake they are compared against.
  off.bakedAmbient = false;
  g.effects() = off;
  Bitmap plain = g.Frame("map_effects_off.png");
  PostEffects on;
  on.enabled = on.ambientOcclusion = on.bloom = on.sunShafts = true;
  g.effects() = on;
  // Asked for before the frame is drawn, so the objects placed above are covered by the bake that
  // picture uses.
  RenderSystem::For(*g.ctx).RequestAmbientBake();
  Bitmap lit = g.Frame("map_effects_on.png");
  EXPECT_EQ(g.stats().postPasses, kPostAmbientOcclusion | kPostBloom | kPostSunShafts);

  // A spot in the angle of three surfaces: 0.2 from the box's side at x = -4.5, 0.05 in front of
  // the wall's face at z = -0.2 and 0.05 above the floor.
  vec3 corner = cam->WorldToScreenPoint(vec3(-4.3f, 0.05f, -0.25f));
  EXPECT_LT(Brightness(lit, int(corner.x), int(corner.y)), Brightness(plain, int(corner.x), int(corner.y)) - 10)
      << "the corner by the box";
  // The sun stands 5 degrees up straight ahead. This direction rises about 19 degrees (0.35 to 1),
  // so it samples open sky some 14 degrees above the sun, clear of the trees.
  vec3 sun = cam->WorldToScreenPoint(cam->transform().position() + vec3(0, 0.35f, 1) * 50.0f);
  EXPECT_GT(Brightness(lit, int(sun.x), int(sun.y)), Brightness(plain, int(sun.x), int(sun.y)) + 10)
      << "the sky by the sun";
}
