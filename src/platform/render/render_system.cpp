#include "platform/render/render_system.h"

#include <algorithm>
#include <unordered_map>

#include "platform/engine/context.h"
#include "platform/engine/scene_manager.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/null_renderer.h"
#include "platform/render/sprite_source.h"
#include "platform/render/texture_library.h"

namespace roost {
namespace {

template <class T>
void AddOnce(std::vector<T*>& v, T* p) {
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void RemoveFrom(std::vector<T*>& v, T* p) {
  v.erase(std::remove(v.begin(), v.end(), p), v.end());
}

// The six planes of a view volume from its view-projection matrix, pointing
// inwards (x, y, z: normal; w: offset).
void FrustumPlanes(const mat4& m, vec4 planes[6]) {
  vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]);
  vec4 r1(m[0][1], m[1][1], m[2][1], m[3][1]);
  vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]);
  vec4 r3(m[0][3], m[1][3], m[2][3], m[3][3]);
  planes[0] = r3 + r0;
  planes[1] = r3 - r0;
  planes[2] = r3 + r1;
  planes[3] = r3 - r1;
  planes[4] = r3 + r2;
  planes[5] = r3 - r2;
  for (int i = 0; i < 6; ++i) planes[i] /= glm::length(vec3(planes[i]));
}

bool SphereVisible(const vec4 planes[6], const vec3& c, float r) {
  for (int i = 0; i < 6; ++i)
    if (glm::dot(vec3(planes[i]), c) + planes[i].w < -r) return false;
  return true;
}

}  // namespace

RenderSystem& RenderSystem::For(Context& ctx) {
  RenderSystem& rs = ctx.Get<RenderSystem>();
  if (!rs.ctx_) rs.Attach(ctx);
  return rs;
}

RenderSystem::RenderSystem() : renderer_(std::make_unique<NullRenderer>()) {
  // Draw after everything else has run in the frame.
  priority = 1000;
}

RenderSystem::~RenderSystem() {
  if (ctx_) ctx_->RemoveSystem(this);
}

void RenderSystem::Attach(Context& ctx) {
  ctx_ = &ctx;
  meshes_ = std::make_unique<MeshLibrary>(ctx);
  textures_ = std::make_unique<TextureLibrary>(ctx);
  ctx.AddSystem(this);
}

void RenderSystem::SetRenderer(std::unique_ptr<Renderer> r) {
  frameOwed_ = false;
  renderer_ = r ? std::move(r) : std::make_unique<NullRenderer>();
}

void RenderSystem::Register(Camera* c) {
  AddOnce(cameras_, c);
  camerasSorted_ = false;
}
void RenderSystem::Unregister(Camera* c) { RemoveFrom(cameras_, c); }
void RenderSystem::Register(Light* l) { AddOnce(lights_, l); }
void RenderSystem::Unregister(Light* l) { RemoveFrom(lights_, l); }
// Renderers know their place in the list, so a map of thousands comes and
// goes without searching it; a leaving renderer leaves a hole, closed up
// (in order) before the list is next walked or once holes are half of it.
void RenderSystem::Register(MeshRenderer* m) {
  if (m->renderSlot_ >= 0) return;
  m->renderSlot_ = static_cast<int>(meshRenderers_.size());
  meshRenderers_.push_back(m);
}
void RenderSystem::Unregister(MeshRenderer* m) {
  statics_.Remove(m);
  const int slot = m->renderSlot_;
  if (slot < 0 || slot >= static_cast<int>(meshRenderers_.size()) || meshRenderers_[slot] != m) return;
  meshRenderers_[slot] = nullptr;
  m->renderSlot_ = -1;
  if (++rendererHoles_ * 2 > meshRenderers_.size()) CloseRendererHoles();
}
void RenderSystem::CloseRendererHoles() {
  if (!rendererHoles_) return;
  size_t out = 0;
  for (MeshRenderer* m : meshRenderers_) {
    if (!m) continue;
    m->renderSlot_ = static_cast<int>(out);
    meshRenderers_[out++] = m;
  }
  meshRenderers_.resize(out);
  rendererHoles_ = 0;
}
void RenderSystem::Register(SpriteSource* s, Component* owner) {
  for (auto& e : sprites_)
    if (e.source == s) return;
  sprites_.push_back({s, owner});
}
void RenderSystem::Unregister(SpriteSource* s) {
  std::erase_if(sprites_, [s](const Sprites& e) { return e.source == s; });
}

const std::vector<Camera*>& RenderSystem::cameras() {
  if (!camerasSorted_) {
    // Stable: cameras of equal depth keep the order they were enabled in.
    std::stable_sort(cameras_.begin(), cameras_.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    camerasSorted_ = true;
  }
  return cameras_;
}

void RenderSystem::OnSceneLoaded() {
  // Each scene states its own look; a scene without a block gets the defaults.
  RenderSettings fresh;
  const nlohmann::json& s = ctx_->scenes().settings();
  if (s.is_object() && s.contains("render")) {
    std::string error;
    if (!fresh.Read(s["render"], error))
      ctx_->log().Warning("Scene '" + ctx_->scenes().activeSceneName() + "': " + error);
  }
  settings_ = fresh;
  bakePending_ = true;
}

void RenderSystem::OnFrameEnd() {
  frameOwed_ = false;
  if (!drawEnabled_) return;
  // Without pixels to draw (headless) nobody needs the frame unless they ask
  // for it, and then it is gathered from the state the frame ended with.
  if (!renderer_->drawsPixels()) {
    frameOwed_ = true;
    return;
  }
  BuildFrame();
  renderer_->DrawScene(frame_);
}

void RenderSystem::DrawOwedFrame() {
  frameOwed_ = false;
  BuildFrame();
  renderer_->DrawScene(frame_);
}

void RenderSystem::GatherSun() {
  frame_.sun = SunLight{};
  for (Light* l : lights_) {
    if (l->lightType != LightType::Directional) continue;
    frame_.sun.present = true;
    frame_.sun.direction = mathf::Normalized(l->transform().forward());
    frame_.sun.color = l->color;
    frame_.sun.intensity = l->intensity;
    frame_.sun.shadows = l->shadows;
    frame_.sun.shadowStrength = mathf::Clamp01(l->shadowStrength);
    return;
  }
}

void RenderSystem::BuildFrame() {
  frame_.Clear();
  frame_.width = ctx_->screen().width;
  frame_.height = ctx_->screen().height;
  frame_.settings = settings_;
  frame_.effects = effects_;
  if (bakePending_ && effects_.bakedAmbient) BakeAmbientNow();
  GatherSun();
  CloseRendererHoles();
  statics_.Update(meshRenderers_, effects_.bakedAmbient);
  statics_.AppendItems(frame_.items);
  frame_.staticVersion = static_cast<uint64_t>(statics_.rebuiltTotal());
  chunkItems_ = static_cast<uint32_t>(frame_.items.size());
  itemOf_.assign(meshRenderers_.size(), -1);
  frame_.mainView = 0;
  bool mainFound = false;
  for (Camera* cam : cameras()) {
    if (!mainFound && cam->gameObject().tag == tag::MainCamera) {
      frame_.mainView = static_cast<uint32_t>(frame_.cameras.size());
      mainFound = true;
    }
    GatherCamera(*cam);
  }
  GatherLights();
}

namespace {

// A mesh's bounds in the world: centre, unit axes and half sizes.
struct Box {
  vec3 center;
  vec3 axis[3];
  vec3 half;
  float radius;  // of the sphere around it
  MeshRenderer* owner;
};

// A neighbour as seen from one corner: the corner in the box's axes, the
// box's half sizes, and the inverse of each ray's direction in its axes.
struct Near {
  float gap;  // from the corner to the sphere around the box
  vec3 o;
  vec3 h;
  const vec3* inv;
};

// Distance along ray k to the box, or a negative number for a miss.
float RayBox(const Near& n, int k, float reach) {
  const vec3& inv = n.inv[k];
  float tMin = 0.0f, tMax = reach;
  for (int a = 0; a < 3; ++a) {
    float t0 = (-n.h[a] - n.o[a]) * inv[a], t1 = (n.h[a] - n.o[a]) * inv[a];
    if (t0 > t1) std::swap(t0, t1);
    tMin = std::max(tMin, t0);
    tMax = std::min(tMax, t1);
    if (tMin > tMax) return -1.0f;
  }
  return tMin;
}

}  // namespace

void RenderSystem::BakeAmbientNow() {
  bakePending_ = false;
  CloseRendererHoles();
  constexpr float kReach = 1.5f;  // how far around a corner counts
  constexpr float kCell = 2.0f;
  constexpr int kRays = 16;
  constexpr float kLargest = 2.5f;  // half size
  std::vector<Box> boxes;
  boxes.reserve(meshRenderers_.size());
  for (MeshRenderer* mr : meshRenderers_) {
    mr->ambientBake.valid = false;
    const Mesh* mesh = mr->ResolvedMesh();
    if (!mesh || mesh->indices.empty()) continue;
    const mat4 m = mr->transform().localToWorldMatrix();
    Box b;
    b.owner = mr;
    b.center = vec3(m * vec4(mesh->boundsCenter(), 1.0f));
    const vec3 ext = mesh->boundsExtents();
    for (int a = 0; a < 3; ++a) {
      const vec3 col(m[a]);
      const float len = glm::length(col);
      b.axis[a] = len > 1e-6f ? col / len : vec3(a == 0, a == 1, a == 2);
      b.half[a] = ext[a] * len;
    }
    b.radius = glm::length(b.half);
    boxes.push_back(b);
  }
  // A grid of cells, each listing the boxes that overlap it.
  auto cellOf = [](float v) { return static_cast<int>(std::floor(v / kCell)); };
  auto key = [](int x, int y, int z) {
    return (static_cast<uint64_t>(x & 0x1FFFFF) << 42) | (static_cast<uint64_t>(y & 0x1FFFFF) << 21) |
           static_cast<uint64_t>(z & 0x1FFFFF);
  };
  std::unordered_map<uint64_t, std::vector<uint32_t>> grid;
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    vec3 r(0.0f);
    for (int a = 0; a < 3; ++a) r += glm::abs(b.axis[a]) * b.half[a];
    const vec3 lo = b.center - r, hi = b.center + r;
    // Very large shapes (a ground) are listed in at most 64 cells a side.
    const int x0 = cellOf(lo.x), x1 = std::min(cellOf(hi.x), x0 + 63);
    const int y0 = cellOf(lo.y), y1 = std::min(cellOf(hi.y), y0 + 63);
    const int z0 = cellOf(lo.z), z1 = std::min(cellOf(hi.z), z0 + 63);
    for (int x = x0; x <= x1; ++x)
      for (int y = y0; y <= y1; ++y)
        for (int z = z0; z <= z1; ++z) grid[key(x, y, z)].push_back(i);
  }
  // Directions spread evenly over the sphere.
  vec3 dirs[kRays];
  for (int k = 0; k < kRays; ++k) {
    const float y = 1.0f - (k + 0.5f) * 2.0f / kRays;
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    const float phi = k * 2.39996323f;
    dirs[k] = vec3(std::cos(phi) * r, y, std::sin(phi) * r);
  }
  // Each ray in each box's axes, inverted once (a ray along a face gets a
  // huge inverse, which keeps the slab test right without a branch).
  std::vector<vec3> inverse(boxes.size() * kRays);
  for (size_t j = 0; j < boxes.size(); ++j)
    for (int k = 0; k < kRays; ++k)
      for (int a = 0; a < 3; ++a) {
        const float v = glm::dot(dirs[k], boxes[j].axis[a]);
        inverse[j * kRays + k][a] = std::fabs(v) < 1e-6f ? (v < 0.0f ? -1e30f : 1e30f) : 1.0f / v;
      }
  std::vector<uint32_t> seen(boxes.size(), UINT32_MAX);
  std::vector<Near> near;
  uint32_t stamp = 0;
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    // Corners stand for a whole face: on big shapes they would darken it all.
    if (std::max({b.half.x, b.half.y, b.half.z}) > kLargest) continue;
    MeshRenderer::AmbientBake& bake = b.owner->ambientBake;
    bake.model = b.owner->transform().localToWorldMatrix();
    bake.valid = true;
    for (int c = 0; c < 8; ++c) {
      vec3 p = b.center;
      for (int a = 0; a < 3; ++a) p += b.axis[a] * (b.half[a] * ((c >> a & 1) ? 1.0f : -1.0f));
      // Just outside the surface, so the mesh does not shade itself.
      p += mathf::Normalized(p - b.center) * 0.02f;
      near.clear();
      ++stamp;
      for (int x = cellOf(p.x - kReach); x <= cellOf(p.x + kReach); ++x)
        for (int y = cellOf(p.y - kReach); y <= cellOf(p.y + kReach); ++y)
          for (int z = cellOf(p.z - kReach); z <= cellOf(p.z + kReach); ++z) {
            auto it = grid.find(key(x, y, z));
            if (it == grid.end()) continue;
            for (uint32_t j : it->second) {
              if (j == i || seen[j] == stamp) continue;
              seen[j] = stamp;
              // Only what reaches within range of the corner can darken it:
              // most of a dense map's neighbours do not, and each costs 16 rays.
              const Box& o = boxes[j];
              const float gap = glm::distance(p, o.center) - o.radius;
              if (gap >= kReach) continue;
              const vec3 d = p - o.center;
              near.push_back({std::max(gap, 0.0f),
                              vec3(glm::dot(d, o.axis[0]), glm::dot(d, o.axis[1]), glm::dot(d, o.axis[2])),
                              glm::max(o.half, vec3(0.01f)),  // flat shapes still block
                              &inverse[static_cast<size_t>(j) * kRays]});
            }
          }
      // Nearest first: once a ray has hit something, boxes farther than
      // that hit cannot shorten it.
      std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.gap < b.gap; });
      float occluded = 0.0f;
      for (int k = 0; k < kRays; ++k) {
        float best = kReach;
        for (const Near& n : near) {
          if (n.gap >= best) break;
          const float t = RayBox(n, k, best);
          if (t >= 0.0f && t < best) best = t;
          if (best <= 0.0f) break;  // starts inside a neighbour
        }
        occluded += 1.0f - best / kReach;
      }
      bake.corners[c] = 1.0f - 0.7f * (occluded / kRays);
    }
  }
  statics_.MarkAllDirty();
}

void RenderSystem::GatherLights() {
  // The frame keeps the lights nearest the main camera; each mesh then
  // takes the nearest of those whose reach touches its bounds.
  const vec3 eye = frame_.cameras.empty() ? vec3(0.0f) : frame_.main().position;
  lightOrder_.clear();
  for (size_t i = 0; i < lights_.size(); ++i) {
    const Light* l = lights_[i];
    if (l->lightType == LightType::Directional || l->range <= 0.0f || l->intensity <= 0.0f) continue;
    float d = glm::distance(l->transform().position(), eye) - l->range;
    lightOrder_.push_back({d, static_cast<int>(i)});
  }
  if (lightOrder_.empty()) return;
  if (lightOrder_.size() > static_cast<size_t>(kMaxFrameLights)) {
    std::nth_element(lightOrder_.begin(), lightOrder_.begin() + kMaxFrameLights, lightOrder_.end());
    lightOrder_.resize(kMaxFrameLights);
  }
  for (auto& [d, i] : lightOrder_) {
    const Light* l = lights_[i];
    LocalLight& out = frame_.lights.emplace_back();
    out.position = l->transform().position();
    out.range = l->range;
    out.color = vec3(l->color) * l->intensity;
    if (l->lightType == LightType::Spot) {
      out.direction = mathf::Normalized(l->transform().forward());
      const float half = glm::radians(std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f);
      out.coneOuterCos = std::cos(half);
      // A soft edge over the outer fifth of the cone.
      out.coneInnerCos = std::cos(half * 0.8f);
      out.shadows = l->shadows;
    }
  }
  frame_.shadowedSpot = -1;
  float nearest = 0.0f;
  for (size_t k = 0; k < lightOrder_.size(); ++k) {
    if (!frame_.lights[k].shadows) continue;
    if (frame_.shadowedSpot < 0 || lightOrder_[k].first < nearest) {
      frame_.shadowedSpot = static_cast<int>(k);
      nearest = lightOrder_[k].first;
    }
  }
  const int n = static_cast<int>(frame_.lights.size());
  for (DrawItem& item : frame_.items) {
    if (item.unlit) continue;
    float best[kLightsPerItem];
    int count = 0;
    for (int i = 0; i < n; ++i) {
      const LocalLight& l = frame_.lights[i];
      const float gap = glm::distance(l.position, item.boundsCenter) - item.boundsRadius;
      if (gap >= l.range) continue;
      // Insertion into the short list of the nearest, nearest first.
      int k = count < kLightsPerItem ? count++ : kLightsPerItem;
      if (k == kLightsPerItem) {
        if (gap >= best[kLightsPerItem - 1]) continue;
        k = kLightsPerItem - 1;
      }
      while (k > 0 && best[k - 1] > gap) {
        best[k] = best[k - 1];
        item.lights[k] = item.lights[k - 1];
        --k;
      }
      best[k] = gap;
      item.lights[k] = static_cast<int8_t>(i);
    }
  }
}

void RenderSystem::GatherCamera(Camera& cam) {
  CameraView& v = frame_.cameras.emplace_back();
  const Transform& ct = cam.transform();
  v.view = cam.worldToCameraMatrix();
  v.projection = cam.projectionMatrix();
  v.position = ct.position();
  v.forward = ct.forward();
  v.nearClip = cam.nearClipPlane;
  v.farClip = cam.farClipPlane;
  v.background = cam.backgroundColor;
  v.clear = cam.clearFlags;
  const Screen& s = ctx_->screen();
  v.viewport[0] = static_cast<int>(cam.rect.x * s.width);
  v.viewport[1] = static_cast<int>(cam.rect.y * s.height);
  v.viewport[2] = cam.pixelWidth();
  v.viewport[3] = cam.pixelHeight();

  vec4 planes[6];
  FrustumPlanes(v.projection * v.view, planes);
  const uint32_t mask = static_cast<uint32_t>(cam.cullingMask);

  for (uint32_t i = 0; i < chunkItems_; ++i) {
    const DrawItem& item = frame_.items[i];
    if ((mask >> (item.layer & 31) & 1u) &&
        SphereVisible(planes, item.boundsCenter, item.boundsRadius + item.outlineWidth))
      v.items.push_back(i);
  }
  for (size_t i = 0; i < meshRenderers_.size(); ++i) {
    MeshRenderer* mr = meshRenderers_[i];
    if (StaticBatches::IsMember(mr)) continue;
    if (!(mask >> (mr->gameObject().layer() & 31) & 1u)) continue;
    int& idx = itemOf_[i];
    if (idx < 0) {
      // Placed once per frame, shared by every camera that sees it.
      const Mesh* mesh = mr->ResolvedMesh();
      if (!mesh || mesh->indices.empty()) continue;
      const Transform& t = mr->transform();
      DrawItem item;
      item.mesh = mesh;
      item.texture = mr->ResolvedTexture();
      item.model = t.localToWorldMatrix();
      item.color = mr->color;
      item.tiling = mr->tiling;
      item.unlit = mr->unlit;
      item.outlineWidth = mr->outline ? mr->outlineWidth : 0.0f;
      item.outlineColor = mr->outlineColor;
      item.castShadows = mr->castShadows;
      item.receiveShadows = mr->receiveShadows;
      item.layer = mr->gameObject().layer();
      if (mr->ambientBake.valid && mr->ambientBake.model == item.model)
        std::copy(std::begin(mr->ambientBake.corners), std::end(mr->ambientBake.corners), item.bakedAmbient);
      vec3 scale = glm::abs(t.lossyScale());
      item.boundsCenter = vec3(item.model * vec4(mesh->boundsCenter(), 1.0f));
      item.boundsRadius = glm::length(mesh->boundsExtents()) * std::max({scale.x, scale.y, scale.z});
      idx = static_cast<int>(frame_.items.size());
      frame_.items.push_back(item);
    }
    const DrawItem& item = frame_.items[idx];
    if (SphereVisible(planes, item.boundsCenter, item.boundsRadius + item.outlineWidth))
      v.items.push_back(static_cast<uint32_t>(idx));
  }

  SpriteView sv{v.position, ct.right(), ct.up(), v.forward};
  for (const Sprites& e : sprites_) {
    if (!(mask >> (e.owner->gameObject().layer() & 31) & 1u)) continue;
    e.source->AppendSprites(sv, frame_, v.sprites);
  }
}

}  // namespace roost
