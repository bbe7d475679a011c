#pragma once
// Object templates by name from content/templates/<Name>.json (one object, in
// the scene object format), cached after the first read. Tests can add
// templates in code. A template that cannot be read keeps the reason (the
// syntax error with its line and column, "not an object", "no such file") for
// every object that uses it.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace roost {

class Context;
class GameObject;

class TemplateLibrary {
 public:
  explicit TemplateLibrary(Context& ctx) : ctx_(ctx) {}
  // The template's document and the file it came from; null if none, with
  // the reason in `error`.
  const nlohmann::json* Get(std::string_view name, std::string* fileLabel = nullptr, std::string* error = nullptr);
  void Register(std::string name, nlohmann::json doc);
  // A template given as document text, read as a file would be.
  void RegisterText(std::string name, std::string_view text);
  bool Exists(std::string_view name);
  // The templates of a folder of the templates ("Costumes/Pirate", ...),
  // sorted; those added in code under the folder's name count too.
  std::vector<std::string> Folder(std::string_view folder);
  // A copy of the template built once and kept outside the world: never
  // awoken, never updated, found by no search. Code reads the components of
  // a template through it (a shop entry, a weapon's settings) without making
  // an instance. Null (and a log line) when the template cannot be built.
  GameObject* Prototype(std::string_view name);

 private:
  struct Entry {
    nlohmann::json doc;
    std::string file;
    std::string error;  // empty when the template can be built
  };
  Entry Read(std::string file, std::string_view text) const;
  Context& ctx_;
  std::map<std::string, Entry, std::less<>> cache_;
  std::map<std::string, GameObject*, std::less<>> prototypes_;
};

}  // namespace roost
