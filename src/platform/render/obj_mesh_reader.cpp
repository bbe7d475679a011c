/*
 * Parses OBJ text line by line into a mesh of its own and moves it to the caller only once
 * everything has succeeded. Position, normal and texture lines fill three file-side lists; face
 * lines pick from these by index, and each distinct combination becomes one mesh vertex, shared by
 * the faces that repeat it. Faces are then cut into triangles. Missing normals and the bounds are
 * worked out at the end, when all triangles are known.
 */
#include "platform/render/obj_mesh_reader.h"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace roost {
namespace {

// Counts '\r' as space, so files with CRLF line ends read the same; '\n' is left out because lines
// are already split on it.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// Splits a line into whitespace-separated words.
void Words(std::string_view line, std::vector<std::string_view>& out) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !IsSpace(line[i])) ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
}

bool ParseFloat(std::string_view s, float& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  if (b != e && *b == '+') ++b;  // from_chars refuses a leading plus
  auto r = std::from_chars(b, e, out);
  // The whole word must be a finite number: '1.5x' leaves a rest, and 'inf' or 'nan' would
  // otherwise parse.
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

bool ParseInt(std::string_view s, long& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Resolves a 1-based (or negative, counted from the end) OBJ index.
bool ResolveIndex(std::string_view s, size_t count, long& out) {
  long v = 0;
  if (!ParseInt(s, v) || v == 0) return false;
  // With 8 entries so far, 1 gives 0, -1 gives 7, and both 9 and -9 fall outside and fail.
  long idx = v > 0 ? v - 1 : static_cast<long>(count) + v;
  if (idx < 0 || idx >= static_cast<long>(count)) return false;
  out = idx;
  return true;
}

// One face corner as 0-based indices into the file's lists; -1 means the part was left out.
struct Corner {
  long v = -1, vt = -1, vn = -1;
  bool operator==(const Corner&) const = default;
};
struct CornerHash {
  size_t operator()(const Corner& c) const {
    return std::hash<long>()(c.v) ^ (std::hash<long>()(c.vt) << 1) ^ (std::hash<long>()(c.vn) << 2);
  }
};

}  // namespace

bool ReadObjMesh(std::string_view text, Mesh& out, std::string& error, const ObjReadLimits& limits) {
  std::vector<vec3> positions, normals;
  std::vector<vec2> uvs;
  Mesh mesh;
  std::unordered_map<Corner, uint32_t, CornerHash> corners;
  std::vector<std::string_view> words;
  std::vector<uint32_t> face;
  bool missingNormals = false, anyUvs = false;

  size_t lineNo = 0, pos = 0;
  auto fail = [&](const std::string& what) {
    error = "line " + std::to_string(lineNo) + ": " + what;
    return false;
  };
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    Words(line, words);
    if (words.empty()) continue;
    std::string_view kind = words[0];

    if (kind == "v" || kind == "vn") {
      // A fourth (w) component or vertex colours may follow; they are ignored.
      if (words.size() < 4) return fail(std::string(kind) + " needs three numbers");
      vec3 p;
      for (int k = 0; k < 3; ++k)
        if (!ParseFloat(words[1 + k], p[k])) return fail("bad number '" + std::string(words[1 + k]) + "'");
      // Positions and normals share one allowance of twice the vertex limit.
      if (positions.size() + normals.size() >= limits.maxVertices * 2) return fail("too many vertices");
      (kind == "v" ? positions : normals).push_back(p);
    } else if (kind == "vt") {
      if (words.size() < 2) return fail("vt needs at least one number");
      vec2 t(0.0f);
      for (size_t k = 0; k < 2 && k + 1 < words.size(); ++k)
        if (!ParseFloat(words[1 + k], t[k])) return fail("bad number '" + std::string(words[1 + k]) + "'");
      if (uvs.size() >= limits.maxVertices) return fail("too many texture coordinates");
      uvs.push_back(t);
    } else if (kind == "f") {
      if (words.size() < 4) return fail("a face needs at least three corners");
      face.clear();
      for (size_t k = 1; k < words.size(); ++k) {
        std::string_view w = words[k];
        Corner c;
        size_t s1 = w.find('/');
        // Accepts v, v/vt, v//vn and v/vt/vn: in '7//3' st is empty and sn is '3', so the texture
        // index stays -1.
        std::string_view sv = w.substr(0, s1), st, sn;
        if (s1 != std::string_view::npos) {
          size_t s2 = w.find('/', s1 + 1);
          st = w.substr(s1 + 1, s2 == std::string_view::npos ? std::string_view::npos : s2 - s1 - 1);
          if (s2 != std::string_view::npos) sn = w.substr(s2 + 1);
        }
        // Indices are checked against what has been read so far, so a face cannot refer to a later
        // line.
        if (!ResolveIndex(sv, positions.size(), c.v)) return fail("bad vertex index in '" + std::string(w) + "'");
        if (!st.empty() && !ResolveIndex(st, uvs.size(), c.vt))
          return fail("bad texture index in '" + std::string(w) + "'");
        if (!sn.empty() && !ResolveIndex(sn, normals.size(), c.vn))
          return fail("bad normal index in '" + std::string(w) + "'");
        // A corner seen before reuses its vertex; one that differs in just its texture or normal
        // index gets a vertex of its own, which keeps seams and hard edges.
        auto it = corners.find(c);
        if (it == corners.end()) {
          if (mesh.positions.size() >= limits.maxVertices) return fail("too many vertices");
          // Mirror x: right-handed file axes to the game's left-handed ones.
          vec3 p = positions[c.v];
          p.x = -p.x;
          vec3 n(0.0f);
          if (c.vn >= 0) {
            n = normals[c.vn];
            n.x = -n.x;
            n = mathf::Normalized(n);
          }
          missingNormals |= (n == vec3(0.0f));
          vec2 uv = c.vt >= 0 ? uvs[c.vt] : vec2(0.0f);
          anyUvs |= c.vt >= 0;
          it = corners.emplace(c, mesh.AddVertex(p, n, uv)).first;
        }
        face.push_back(it->second);
      }
      // A fan of n corners makes n - 2 triangles, counted before any is added; the test for three
      // corners above keeps that number at one or more.
      if (mesh.triangleCount() + face.size() - 2 > limits.maxTriangles) return fail("too many triangles");
      // Fan triangulation; the reversed order turns the mirrored
      // counter-clockwise fronts into clockwise ones.
      for (size_t k = 1; k + 1 < face.size(); ++k) mesh.AddTriangle(face[0], face[k + 1], face[k]);
    }
    // Anything else (o, g, s, usemtl, mtllib, l, p) carries nothing we draw.
  }
  if (mesh.indices.empty()) {
    lineNo = 0;
    error = "no faces";
    return false;
  }
  // One missing or zero normal replaces them all, the file's own included.
  if (missingNormals) mesh.RecalculateNormals();
  if (!anyUvs) mesh.uvs.clear();
  mesh.RecalculateBounds();
  out = std::move(mesh);
  return true;
}

}  // namespace roost
