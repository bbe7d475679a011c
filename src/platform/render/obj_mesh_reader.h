#pragma once
// Reads meshes authored as Wavefront OBJ text (v, vt, vn and polygon f lines;
// groups, materials and smoothing lines are ignored). OBJ files are
// right-handed with counter-clockwise fronts; the reader mirrors x and flips
// the winding so the mesh comes out in the game's axes and looks the same.

#include <string>
#include <string_view>

#include "platform/render/mesh.h"

namespace roost {

struct ObjReadLimits {
  size_t maxVertices = 1u << 20;  // keeps a hostile file from exhausting memory
  size_t maxTriangles = 1u << 21;
};

// False with a message naming the line when the text is malformed; `out` is
// only written on success.
bool ReadObjMesh(std::string_view text, Mesh& out, std::string& error, const ObjReadLimits& limits = {});

}  // namespace roost
