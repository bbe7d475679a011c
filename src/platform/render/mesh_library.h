#pragma once
// The meshes of one context by name: the built-in shapes ("Cube", "Sphere",
// "Capsule", "Cylinder", "Cone", "Plane", "Quad") and files under
// content/meshes/<name>.obj. Each is built once; a missing or broken file is
// logged once and reads as null.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/render/mesh.h"

namespace roost {

class Context;

class MeshLibrary {
 public:
  explicit MeshLibrary(Context& ctx) : ctx_(ctx) {}
  std::shared_ptr<const Mesh> Get(std::string_view name);
  // Registers a mesh made in code under a name (replacing any earlier one).
  void Add(std::string name, Mesh mesh);

 private:
  Context& ctx_;
  std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> meshes_;
};

}  // namespace roost
