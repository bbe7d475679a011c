#include "platform/render/static_batches.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/engine/object.h"
#include "platform/engine/transform.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"

namespace roost {
namespace {

// Changes anywhere up the chain (a parent moved, a new parent) change this.
uint64_t PlacementOf(const Transform& t) {
  uint64_t h = 0;
  for (const Transform* p = &t; p; p = p->parent())
    h = (h ^ (reinterpret_cast<uintptr_t>(p) + p->version())) * 0x9E3779B97F4A7C15ull;
  return h;
}

StaticBatches::Material MaterialOf(MeshRenderer& r) {
  StaticBatches::Material m;
  m.color = r.color;
  m.texture = r.ResolvedTexture();
  m.tiling = r.tiling;
  if (r.outline) {
    m.outlineColor = r.outlineColor;
    m.outlineWidth = r.outlineWidth;
  }
  m.layer = r.gameObject().layer();
  m.unlit = r.unlit;
  m.castShadows = r.castShadows;
  m.receiveShadows = r.receiveShadows;
  return m;
}

uint64_t CellOf(const vec3& p) {
  auto cell = [](float v) {
    const double c = std::clamp(std::floor(static_cast<double>(v) / StaticBatches::kChunkSize), -524288.0, 524287.0);
    return static_cast<uint64_t>(static_cast<int64_t>(c) + (1 << 19)) & 0xFFFFF;
  };
  return (cell(p.x) << 40) | (cell(p.y) << 20) | cell(p.z);
}

// Whether the mesh, placed, is a closed box across the axes: every triangle
// lies exactly in one face of its world bounds and faces out, and each face
// is covered (its triangles' areas add up to it). Then `lo` and `hi` are
// its bounds.
bool IsBox(const Mesh& mesh, const mat4& world, vec3& lo, vec3& hi) {
  if (mesh.indices.empty() || mesh.indices.size() > 3 * 64) return false;
  thread_local std::vector<vec3> p;
  p.clear();
  lo = vec3(INFINITY), hi = vec3(-INFINITY);
  for (const vec3& v : mesh.positions) {
    p.push_back(vec3(world * vec4(v, 1.0f)));
    lo = glm::min(lo, p.back());
    hi = glm::max(hi, p.back());
  }
  const vec3 size = hi - lo;
  if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) return false;
  float area[6] = {};
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    if (a >= p.size() || b >= p.size() || c >= p.size()) return false;
    const vec3 n = glm::cross(p[b] - p[a], p[c] - p[a]);
    int face = -1;
    for (int k = 0; k < 3 && face < 0; ++k) {
      if (p[a][k] != p[b][k] || p[a][k] != p[c][k]) continue;
      if (p[a][k] == hi[k] && n[k] > 0.0f) face = 2 * k;
      if (p[a][k] == lo[k] && n[k] < 0.0f) face = 2 * k + 1;
    }
    if (face < 0) return false;
    area[face] += 0.5f * std::fabs(n[face / 2]);
  }
  for (int f = 0; f < 6; ++f) {
    const int k = f / 2;
    const float want = size[(k + 1) % 3] * size[(k + 2) % 3];
    if (std::fabs(area[f] - want) > want * 1e-4f) return false;
  }
  return true;
}

uint64_t ChunkKey(uint64_t cell, uint32_t material) {
  // Cells take 60 bits; materials spread over the rest by a multiply, and
  // the key is checked against the chunk itself on lookup.
  return cell ^ (static_cast<uint64_t>(material) * 0xFF51AFD7ED558CCDull);
}

}  // namespace

StaticBatches::StaticBatches() = default;
// Members may be gone by now (a context closing): they are not touched.
StaticBatches::~StaticBatches() = default;

bool StaticBatches::IsMember(const MeshRenderer* r) { return r->staticSlot_ >= 0; }

int StaticBatches::chunkCount() const {
  int n = 0;
  for (const Chunk& c : chunks_)
    if (!c.mesh->indices.empty()) ++n;
  return n;
}

int StaticBatches::hiddenFaces() const {
  int n = 0;
  for (const Chunk& c : chunks_) n += c.hiddenFaces;
  return n;
}

uint32_t StaticBatches::MaterialIndex(const Material& m) {
  // Hashed so that a scene of many colours does not search them all.
  auto mix = [](uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001B3ull; };
  auto bits = [](float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return static_cast<uint64_t>(u);
  };
  uint64_t h = 0xCBF29CE484222325ull;
  for (int i = 0; i < 4; ++i) h = mix(h, bits(m.color[i]));
  for (int i = 0; i < 4; ++i) h = mix(h, bits(m.outlineColor[i]));
  h = mix(h, reinterpret_cast<uintptr_t>(m.texture));
  h = mix(h, bits(m.tiling.x) << 32 | bits(m.tiling.y));
  h = mix(h, bits(m.outlineWidth));
  h = mix(h, static_cast<uint64_t>(m.layer) << 3 | m.unlit << 2 | m.castShadows << 1 | m.receiveShadows);
  std::vector<uint32_t>& same = materialsByHash_[h];
  for (uint32_t i : same)
    if (materials_[i] == m) return i;
  materials_.push_back(m);
  same.push_back(static_cast<uint32_t>(materials_.size() - 1));
  return same.back();
}

uint32_t StaticBatches::ChunkFor(uint64_t cell, uint32_t material) {
  uint64_t key = ChunkKey(cell, material);
  for (;;) {
    auto it = chunkOf_.find(key);
    if (it == chunkOf_.end()) break;
    const Chunk& c = chunks_[it->second];
    if (c.cell == cell && c.material == material) return it->second;
    ++key;  // another pair landed on this key: probe the next
  }
  const uint32_t index = static_cast<uint32_t>(chunks_.size());
  Chunk& c = chunks_.emplace_back();
  c.cell = cell;
  c.material = material;
  c.mesh = std::make_shared<Mesh>();
  chunkOf_.emplace(key, index);
  return index;
}

void StaticBatches::Add(MeshRenderer* r, const Mesh* mesh) {
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Member& m = slots_[slot];
  m.renderer = r;
  m.mesh = mesh;
  m.meshGeneration = mesh->gpu.generation();
  const Transform& t = r->transform();
  m.placement = PlacementOf(t);
  m.bakeValid = r->ambientBake.valid;
  m.material = MaterialOf(*r);
  m.box = IsBox(*mesh, t.localToWorldMatrix(), m.lo, m.hi);
  if (m.box) IndexBox(slot, true);
  const vec3 center = t.TransformPoint(mesh->boundsCenter());
  m.chunk = ChunkFor(CellOf(center), MaterialIndex(m.material));
  Chunk& c = chunks_[m.chunk];
  c.members.push_back(slot);
  if (!c.dirty) c.dirty = true, dirtyChunks_.push_back(m.chunk);
  r->staticSlot_ = static_cast<int>(slot);
  ++members_;
}

void StaticBatches::Detach(uint32_t slot) {
  Member& m = slots_[slot];
  Chunk& c = chunks_[m.chunk];
  auto it = std::find(c.members.begin(), c.members.end(), slot);
  if (it != c.members.end()) {
    *it = c.members.back();
    c.members.pop_back();
  }
  if (!c.dirty) c.dirty = true, dirtyChunks_.push_back(m.chunk);
  if (m.box) IndexBox(slot, false);
  m.renderer->staticSlot_ = -1;
  m = Member{};
  freeSlots_.push_back(slot);
  --members_;
}

uint64_t StaticBatches::FaceKey(int axis, bool high, float plane) {
  uint32_t bits;
  std::memcpy(&bits, &plane, 4);
  return static_cast<uint64_t>(bits) << 3 | static_cast<uint64_t>(axis) << 1 | (high ? 1 : 0);
}

void StaticBatches::IndexBox(uint32_t slot, bool add) {
  const Member& m = slots_[slot];
  for (int k = 0; k < 3; ++k)
    for (bool high : {false, true}) {
      const float plane = high ? m.hi[k] : m.lo[k];
      const uint64_t key = FaceKey(k, high, plane);
      if (add) {
        boxFaces_[key].push_back(slot);
      } else if (auto on = boxFaces_.find(key); on != boxFaces_.end()) {
        auto it = std::find(on->second.begin(), on->second.end(), slot);
        if (it != on->second.end()) *it = on->second.back(), on->second.pop_back();
        // A block sliding along leaves no trail of empty planes behind.
        if (on->second.empty()) boxFaces_.erase(on);
      }
      // The boxes across this face may hide a face by it, or have hidden
      // one behind it: their chunks merge again.
      auto across = boxFaces_.find(FaceKey(k, !high, plane));
      if (across == boxFaces_.end()) continue;
      for (uint32_t other : across->second) {
        const uint32_t chunk = slots_[other].chunk;
        if (!chunks_[chunk].dirty) chunks_[chunk].dirty = true, dirtyChunks_.push_back(chunk);
      }
    }
}

bool StaticBatches::FaceHidden(const Member& m, int axis, bool high) const {
  auto across = boxFaces_.find(FaceKey(axis, !high, high ? m.hi[axis] : m.lo[axis]));
  if (across == boxFaces_.end()) return false;
  const int j = (axis + 1) % 3, l = (axis + 2) % 3;
  for (uint32_t other : across->second) {
    const Member& o = slots_[other];
    // The cover must be drawn wherever this box is (same layer) and stand
    // in for the face in the sun's shadow too.
    if (o.material.layer != m.material.layer || (m.material.castShadows && !o.material.castShadows)) continue;
    if (o.lo[j] <= m.lo[j] && o.hi[j] >= m.hi[j] && o.lo[l] <= m.lo[l] && o.hi[l] >= m.hi[l]) return true;
  }
  return false;
}

void StaticBatches::Remove(MeshRenderer* r) {
  if (r->staticSlot_ >= 0) Detach(static_cast<uint32_t>(r->staticSlot_));
}

void StaticBatches::MarkAllDirty() {
  for (uint32_t i = 0; i < chunks_.size(); ++i)
    if (!chunks_[i].dirty) chunks_[i].dirty = true, dirtyChunks_.push_back(i);
}

void StaticBatches::SetHideCoveredFaces(bool on) {
  if (hideCovered_ != on) hideCovered_ = on, MarkAllDirty();
}

void StaticBatches::Update(const std::vector<MeshRenderer*>& renderers, bool bakedAmbient) {
  for (MeshRenderer* r : renderers) {
    const int s = r->staticSlot_;
    // See-through surfaces are drawn farthest first, one by one.
    if (!r->isStatic || r->color.w < 0.999f) {
      if (s >= 0) Detach(static_cast<uint32_t>(s));
      continue;
    }
    const Mesh* mesh = r->ResolvedMesh();
    const bool drawable = mesh && !mesh->indices.empty();
    if (s < 0) {
      if (drawable) Add(r, mesh);
      continue;
    }
    const Member& m = slots_[static_cast<uint32_t>(s)];
    if (drawable && m.mesh == mesh && m.meshGeneration == mesh->gpu.generation() &&
        m.placement == PlacementOf(r->transform()) && m.bakeValid == r->ambientBake.valid &&
        m.material == MaterialOf(*r))
      continue;
    Detach(static_cast<uint32_t>(s));
    if (drawable) Add(r, mesh);
  }
  for (uint32_t i = 0; i < chunks_.size(); ++i)
    if (chunks_[i].bakedAmbient != bakedAmbient && !chunks_[i].dirty)
      chunks_[i].dirty = true, dirtyChunks_.push_back(i);
  rebuiltLast_ = static_cast<int>(dirtyChunks_.size());
  rebuiltTotal_ += rebuiltLast_;
  for (uint32_t i : dirtyChunks_) Merge(chunks_[i], bakedAmbient);
  dirtyChunks_.clear();
}

void StaticBatches::Merge(Chunk& c, bool bakedAmbient) {
  c.dirty = false;
  c.bakedAmbient = bakedAmbient;
  bool anyUv = false, anyBake = false;
  for (uint32_t s : c.members) {
    const Member& m = slots_[s];
    anyUv |= !m.mesh->uvs.empty();
    anyBake |= bakedAmbient && m.renderer->ambientBake.valid;
  }
  for (Mesh& r : runs_) {
    r.positions.clear();
    r.normals.clear();
    r.uvs.clear();
    r.ambient.clear();
    r.indices.clear();
  }
  c.hiddenFaces = 0;
  // Runs 0 to 5 by facing for blocks (closed boxes), 6 to 11 the same for
  // other meshes, 12 anything else.
  float planes[13];
  for (int r = 0; r < 12; ++r) planes[r] = r % 2 == 0 ? INFINITY : -INFINITY;
  for (uint32_t s : c.members) {
    const Member& m = slots_[s];
    const Mesh& src = *m.mesh;
    const mat4 world = m.renderer->transform().localToWorldMatrix();
    // The cofactor matrix, as the shader builds it for a single mesh.
    const vec3 c0(world[0]), c1(world[1]), c2(world[2]);
    glm::mat3 nm(glm::cross(c1, c2), glm::cross(c2, c0), glm::cross(c0, c1));
    if (glm::dot(c0, nm[0]) < 0.0f) nm = -nm;
    const size_t n = src.positions.size();
    Mesh& w = member_;  // the member in the world
    w.positions.clear();
    w.normals.clear();
    w.ambient.clear();
    for (size_t i = 0; i < n; ++i) {
      w.positions.push_back(vec3(world * vec4(src.positions[i], 1.0f)));
      w.normals.push_back(mathf::Normalized(nm * (i < src.normals.size() ? src.normals[i] : vec3(0, 1, 0))));
    }
    if (anyBake) {
      const MeshRenderer::AmbientBake& bake = m.renderer->ambientBake;
      if (!bake.valid || bake.model != world) {
        w.ambient.insert(w.ambient.end(), n, 1.0f);
      } else {
        // Blended across the mesh's bounds from its eight corners, as a
        // single mesh is drawn.
        const vec3 size = src.boundsMax - src.boundsMin;
        const vec3 inv(size.x > 1e-6f ? 1.0f / size.x : 0.0f, size.y > 1e-6f ? 1.0f / size.y : 0.0f,
                       size.z > 1e-6f ? 1.0f / size.z : 0.0f);
        const float* k = bake.corners;
        for (size_t i = 0; i < n; ++i) {
          const vec3 t = glm::clamp((src.positions[i] - src.boundsMin) * inv, vec3(0.0f), vec3(1.0f));
          const float lo0 = k[0] + (k[1] - k[0]) * t.x, lo1 = k[2] + (k[3] - k[2]) * t.x;
          const float hi0 = k[4] + (k[5] - k[4]) * t.x, hi1 = k[6] + (k[7] - k[6]) * t.x;
          const float lo = lo0 + (lo1 - lo0) * t.y, hi = hi0 + (hi1 - hi0) * t.y;
          w.ambient.push_back(lo + (hi - lo) * t.z);
        }
      }
    }
    // Each triangle goes to its facing run, and its vertices with it (copied
    // where runs share one), so that a run left out of a draw leaves its
    // vertices out too.
    // A box's faces lying wholly on another box's are inside the pile and
    // are left out.
    bool hidden[6] = {};
    if (m.box && hideCovered_)
      for (int f = 0; f < 6; ++f) c.hiddenFaces += (hidden[f] = FaceHidden(m, f / 2, f % 2 == 0)) ? 1 : 0;
    remap_.assign(n * 13, UINT32_MAX);
    for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
      const uint32_t t[3] = {src.indices[i], src.indices[i + 1], src.indices[i + 2]};
      const vec3 &a = w.positions[t[0]], &b = w.positions[t[1]], &p = w.positions[t[2]];
      // Only flat triangles exactly in a plane across an axis, with their
      // normals along it: their facing is the sign of one coordinate, with
      // no rounding to get wrong, and so is their light.
      int run = 6;
      for (int k = 0; k < 3 && run == 6; ++k) {
        if (a[k] != b[k] || a[k] != p[k]) continue;
        const float front = glm::cross(b - a, p - a)[k];
        if (front == 0.0f) break;
        const float sign = front > 0.0f ? 1.0f : -1.0f;
        bool flat = true;
        for (uint32_t v : t) flat &= w.normals[v][k] * sign >= 0.99999f;
        if (flat) run = front > 0.0f ? 2 * k : 2 * k + 1;
      }
      if (run < 6 && hidden[run]) continue;
      const int axis = run;
      run = axis == 6 ? 12 : m.box ? axis : axis + 6;
      if (axis < 6) {
        float& plane = planes[run];
        plane = axis % 2 == 0 ? std::min(plane, a[axis / 2]) : std::max(plane, a[axis / 2]);
      }
      Mesh& into = runs_[run];
      for (uint32_t v : t) {
        uint32_t& to = remap_[static_cast<size_t>(run) * n + v];
        if (to == UINT32_MAX) {
          to = static_cast<uint32_t>(into.positions.size());
          into.positions.push_back(w.positions[v]);
          into.normals.push_back(w.normals[v]);
          if (anyUv) into.uvs.push_back(v < src.uvs.size() ? src.uvs[v] : vec2(0.0f));
          if (anyBake) into.ambient.push_back(w.ambient[v]);
        }
        into.indices.push_back(to);
      }
    }
  }
  Mesh& out = *c.mesh;
  out.positions.clear();
  out.normals.clear();
  out.uvs.clear();
  out.ambient.clear();
  out.indices.clear();
  out.facing.clear();
  for (int r = 0; r < 13; ++r) {
    const Mesh& from = runs_[r];
    if (from.indices.empty()) continue;
    FacingRun& run = out.facing.emplace_back();
    run.first = static_cast<uint32_t>(out.indices.size());
    run.count = static_cast<uint32_t>(from.indices.size());
    run.axis = static_cast<uint8_t>(r < 12 ? r % 6 : 6);
    run.closed = r < 6;
    run.plane = r < 12 ? planes[r] : 0.0f;
    const uint32_t base = static_cast<uint32_t>(out.positions.size());
    for (uint32_t i : from.indices) out.indices.push_back(base + i);
    out.positions.insert(out.positions.end(), from.positions.begin(), from.positions.end());
    out.normals.insert(out.normals.end(), from.normals.begin(), from.normals.end());
    out.uvs.insert(out.uvs.end(), from.uvs.begin(), from.uvs.end());
    out.ambient.insert(out.ambient.end(), from.ambient.begin(), from.ambient.end());
  }
  out.RecalculateBounds();
  out.gpu.MarkChanged();
}

void StaticBatches::AppendItems(std::vector<DrawItem>& items) const {
  for (const Chunk& c : chunks_) {
    if (c.mesh->indices.empty()) continue;
    const Material& m = materials_[c.material];
    DrawItem& item = items.emplace_back();
    item.mesh = c.mesh.get();
    item.texture = m.texture;
    item.color = m.color;
    item.tiling = m.tiling;
    item.outlineColor = m.outlineColor;
    item.outlineWidth = m.outlineWidth;
    item.unlit = m.unlit;
    item.castShadows = m.castShadows;
    item.receiveShadows = m.receiveShadows;
    item.layer = m.layer;
    item.boundsCenter = c.mesh->boundsCenter();
    item.boundsRadius = glm::length(c.mesh->boundsExtents());
    item.mergedMembers = static_cast<uint32_t>(c.members.size());
  }
}

}  // namespace roost
