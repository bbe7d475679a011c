// Any bytes given to the OBJ reader or the picture decoder must end in a
// mesh that keeps its promises, or a clean error.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/render/bitmap.h"
#include "platform/render/obj_mesh_reader.h"

using namespace roost;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Mesh mesh;
  std::string error;
  ObjReadLimits limits;
  limits.maxVertices = 1 << 14;
  limits.maxTriangles = 1 << 15;
  if (ReadObjMesh(text, mesh, error, limits)) {
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0) std::abort();
    if (mesh.normals.size() != mesh.positions.size()) std::abort();
    if (!mesh.uvs.empty() && mesh.uvs.size() != mesh.positions.size()) std::abort();
    for (uint32_t i : mesh.indices)
      if (i >= mesh.positions.size()) std::abort();
  } else if (error.empty()) {
    std::abort();  // a failure must say why
  }
  // The same bytes as a texture file.
  Bitmap img;
  if (DecodeImage(data, size, img, error) &&
      img.rgba.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 4)
    std::abort();
  return 0;
}
