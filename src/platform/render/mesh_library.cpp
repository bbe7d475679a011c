/*
 * Finds a mesh by name, first among those already held, then among the built-in shapes, then in a
 * content file, and keeps the outcome for later calls. A mesh given to Add before its name is
 * first asked for therefore takes the place of a shape or file of that name.
 */
#include "platform/render/mesh_library.h"

#include <fstream>
#include <sstream>

#include "platform/engine/context.h"
#include "platform/render/obj_mesh_reader.h"
#include "platform/render/primitive_meshes.h"

namespace roost {

std::shared_ptr<const Mesh> MeshLibrary::Get(std::string_view name) {
  if (name.empty()) return nullptr;
  // May hand back a remembered null; only Add replaces it.
  if (auto it = meshes_.find(name); it != meshes_.end()) return it->second;

  std::shared_ptr<const Mesh> result;
  Mesh mesh;
  if (primitives::ByName(name, mesh)) {
    result = std::make_shared<const Mesh>(std::move(mesh));
  } else {
    Context& ctx = ctx_;
    std::string path = ctx.contentDir() + "/meshes/" + std::string(name) + ".obj";
    std::ifstream f(path, std::ios::binary);
    std::string error;
    if (!f) {
      ctx.log().Warning("Mesh '" + std::string(name) + "' not found (" + path + ")");
    } else {
      std::stringstream text;
      text << f.rdbuf();
      if (ReadObjMesh(text.str(), mesh, error))
        result = std::make_shared<const Mesh>(std::move(mesh));
      else
        ctx.log().Warning("Mesh " + path + ": " + error);
    }
  }
  // Failures are remembered too, so a broken file is reported once.
  meshes_.emplace(std::string(name), result);
  return result;
}

void MeshLibrary::Add(std::string name, Mesh mesh) {
  // Holders of an earlier mesh keep it alive through their own pointer.
  meshes_[std::move(name)] = std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace roost
