#pragma once
// Object templates by name from content/templates/<Name>.json (one object, in
// the scene object format), cached after the first read. Tests can add
// templates in code.

#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace roost {

class Context;

class TemplateLibrary {
 public:
  explicit TemplateLibrary(Context& ctx) : ctx_(ctx) {}
  // The template's document and the file it came from; null if none.
  const nlohmann::json* Get(std::string_view name, std::string* fileLabel = nullptr);
  void Register(std::string name, nlohmann::json doc);
  bool Exists(std::string_view name);

 private:
  struct Entry {
    nlohmann::json doc;
    std::string file;
    bool ok;
  };
  Context& ctx_;
  std::map<std::string, Entry, std::less<>> cache_;
};

}  // namespace roost
