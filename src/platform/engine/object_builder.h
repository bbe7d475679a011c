#pragma once
// Builds objects from scene and template documents. Objects are built
// outside the world (no life-cycle calls), references are resolved once the
// whole unit is built, and any error (unknown type or field, wrong value type,
// a number the field cannot hold, unresolvable reference, a broken template,
// objects nested deeper than kMaxObjectNesting) names the file, the object and
// the field; the caller then discards everything built.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace roost {

class Context;
class GameObject;
class Transform;

// "children" and "set" entries inside each other, across templates too. The
// game's own content nests a handful of levels; the cap keeps building (which
// recurses) far from the end of the stack.
inline constexpr int kMaxObjectNesting = 64;

class ObjectBuilder {
 public:
  ObjectBuilder(Context& ctx, std::string fileLabel);

  // Builds a scene's root objects.
  bool BuildScene(const nlohmann::json& doc, std::vector<GameObject*>& roots);
  // Builds a template instance named `rootName`.
  GameObject* BuildTemplate(std::string_view templateName, const std::string& rootName);
  // Resolves queued references; call once after building.
  bool Finish();
  // Destroys everything built (after an error).
  void Discard();

  const std::string& error() const { return error_; }
  const std::vector<GameObject*>& built() const { return built_; }

 private:
  struct Unit {
    std::string file;
    Transform* base;                        // template root, or null for a scene
    const std::vector<GameObject*>* roots;  // scene roots
  };
  struct Fixup {
    std::string path;
    Unit unit;
    std::string where;
    std::function<bool(GameObject*, std::string&)> bind;
  };
  // `depth` counts templates built from templates; `level` counts the
  // "children" and "set" entries an object is nested in, templates included.
  GameObject* BuildObject(const nlohmann::json& j, Transform* parent, const Unit& unit, int depth, int level);
  GameObject* BuildTemplateInto(std::string_view name, Transform* parent, int depth, int level);
  bool ApplyKeys(GameObject* g, const nlohmann::json& j, const Unit& unit, int depth, int level);
  bool ApplyComponent(GameObject* g, const nlohmann::json& cj, const Unit& unit);
  GameObject* Resolve(const Fixup& f);
  bool Fail(const Unit& unit, GameObject* g, const std::string& rest);

  Context& ctx_;
  std::string fileLabel_;
  std::string error_;
  std::vector<GameObject*> built_;
  std::vector<Fixup> fixups_;
};

}  // namespace roost
